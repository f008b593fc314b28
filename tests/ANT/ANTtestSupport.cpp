/*
 * Builds the definitions that tests save, load and compare, and turns an engine into archive
 * bytes. ANTbuildRichDefinition fills the engine-wide part first, then makes each configuration
 * current in turn and adds its grammars, map sets and bindings; the order matters, since later
 * steps fetch the results of earlier ones by index. ANTbuildSmallDefinition makes a plainer
 * definition with messages of the caller's names. The archive helpers copy an engine with
 * TTAcopyEngine and write it to memory, whole or cut off where a chosen group of the root record
 * begins.
 */
#include "ANTtestSupport.h"

#include "../../src/LAN/LANfunction.h"
#include "../../src/TTA/TTAcopyEngine.h"
#include "../../src/VXAR/VXARarchive.h"
#include "../../src/VXAR/VXARengineInternal.h"
#include "../../src/VXAR/VXARreader.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMdbInfo.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsegmentIdentifier.h"
#include "../../src/VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../../src/VXM/VXMsegmentValidationRulePython.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../../src/VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"

namespace
{
// Fills the current configuration, which the caller has to choose first; ConfigIndex only picks
// the values that differ, so a mix-up of the two configurations can show. Composites, segments and
// date grammars count from 0 in each configuration, which is why fixed indexes find what this call
// has just added.
void buildGrammars(VXMengineInternal& Engine, unsigned ConfigIndex)
{
   VXMconfig& Config = Engine.config();
   Config.setEomChar(static_cast<char>(0xFF));
   Config.setEscapeChar(0xE9);
   Config.setEscapeCharEscaped('E');
   Config.setEscapeCharPosition(6);
   Config.setStubFileDir("C:\\stubs\\]]>dir");
   Config.setStubFileLanguage("Java");
   Config.setStubFilePrefix("HL7 v2");
   Config.setOutputTrailingSeparators(true);
   Config.setLowestNonEscapedChar(32);
   Config.setHighestNonEscapedChar(126);
   Config.setPresetConfig("Custom");
   Config.mainFunction().setCode("value = value.upper()\n");
   Config.postProcessFunction().setCode("x = 1\nif x > 0:\n    x = 2\n");
   Config.setXmlDelimiter('_');
   Config.setXmlEncoder(ConfigIndex == 0 ? "STANDARD VER 2" : "TABLE - Long Tags");
   Config.setParserVersion(ConfigIndex == 0 ? 2 : 1);
   Config.setCountOfHeaderFieldToSkip(3);
   Config.setMaximumRepeatMappingLimit(500);
   Config.setIsDatabaseFunctionOn(true);
   Config.setHeaderSegment("MSH");
   Config.setEscapeDataForXmlToHL7(ConfigIndex == 0);
   Config.sepInfo(1).RepeatCharPosition = VXMsepInfo::npos;
   VXMdbInfo& Database = *Config.database(Config.addDatabase());
   Database.setValues("main", "OCI - Oracle", "orcl", "scott", "");
   VXMdbInfo& Second = *Config.database(Config.addDatabase());
   Second.setValues("audit", "MySQL", "audit_db", "auditor", "");

   VXMdateTimeGrammar& DateTime = *Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
   DateTime.setName("DTM");
   DateTime.setDescription("date & time");
   DateTime.setAllFieldsRequired(true);
   for (uint32_t Item : {0u, 2u, 3u, 16u, 18u, 32u, 33u, 48u})
   {
      // The new item is the last one: on the first pass the count becomes 1 and index 0 is set.
      DateTime.addMaskItem();
      DateTime.setMaskItem(DateTime.countOfMaskItem() - 1, Item);
   }

   // CE refers to HD, which comes later, and to itself.
   VXMcompositeGrammar& Ce = *Engine.composite(Engine.addComposite());
   VXMcompositeGrammar& Hd = *Engine.composite(Engine.addComposite());
   VXMcompositeGrammar& St = *Engine.composite(Engine.addComposite());
   Ce.setName("CE");
   Ce.setDescription("Coded element");
   Hd.setName("HD");
   St.setName("ST");
   St.setDescription("String <simple>");
   for (unsigned i = 0; i < 4; ++i)
      Ce.addField();
   Ce.setFieldName(0, "identifier");
   Ce.setFieldMaxLength(0, 20);
   Ce.setFieldIsLengthRestricted(0, true);
   Ce.setFieldIsRequired(0, true);
   Ce.setFieldCompositeType(1, &Hd);
   Ce.setFieldName(1, "facility");
   Ce.setFieldCompositeType(2, &Ce);
   Ce.setFieldName(2, "nested");
   Ce.setFieldDateTimeGrammar(3, &DateTime);
   Ce.setFieldName(3, "when");
   Hd.addField();
   Hd.addField();
   Hd.setFieldDataType(0, VXMintegerType);
   Hd.setFieldDataType(1, VXMdoubleType);

   for (const char* Name : {"MSH", "PID", "OBX"})
   {
      VXMsegmentGrammar& Segment = *Engine.segment(Engine.addSegment());
      Segment.setName(Name);
      Segment.setDescription(COLstring("segment ") + Name);
      Segment.setHasDelimiters(Name[0] == 'M');
      for (unsigned Field = 0; Field < 3; ++Field)
      {
         VXMsegmentGrammarAddFieldAt(Segment, Field);
         Segment.setFieldName(Field, COLstring("F") + COLstring::fromNumber(Field));
      }
      Segment.setFieldType(1, &Ce);
      Segment.setFieldType(2, &St);
      // Field 1 has to repeat, because the PID identifier below names a repeat of it and a load
      // refuses a repeat index on a field that does not.
      Segment.setFieldMaxRepeats(1, 0xFFFFFFFF);
      Segment.setFieldIsRequired(0, true);
      Segment.setFieldWidth(2, 10);
      Segment.fieldIncomingFunction(1).setCode("value = value + '1'\n");
      Segment.fieldOutgoingFunction(2).setCode("value = ''\n");
   }
   VXMsegmentGrammar& Msh = *Engine.segment(0);
   // The second argument picks the kind of rule, and each cast has to name the class of that kind:
   // 0 conditional field, 1 regular expression, 2 expression pair, 3 Python, 4 situational Python.
   // static_cast checks nothing at run time, so change number and class together.
   static_cast<VXMsegmentValidationRuleConditionalField*>(Msh.addValidationRule(0, 0))
       ->setRequiredFieldIndex(2);
   static_cast<VXMsegmentValidationRuleRegularExpression*>(Msh.addValidationRule(0, 1))
       ->regExpRef()
       .compile("^[A-Z]+$", 0);
   auto* pPair = static_cast<VXMsegmentValidationRuleRegExpPair*>(Msh.addValidationRule(1, 2));
   pPair->setDependentFieldIndex(0);
   pPair->dependentFieldRegExpRef().compile("A<B", 0);
   pPair->fieldRegExpRef().compile("x]]>y", 0);
   auto* pPython = static_cast<VXMsegmentValidationRulePython*>(Msh.addValidationRule(2, 3));
   pPython->setDescription("must be \"short\"");
   pPython->setCode("if len(value) > 3:\n    raise vxmexception\n");
   auto* pSituational =
       static_cast<VXMsegmentValidationRuleSituationalPython*>(Msh.addValidationRule(2, 4));
   pSituational->setDescription("situational");
   pSituational->setCode("x = 1\n");
   pSituational->setCodeOnError("raise vxmexception\n");
   VXMsegmentGrammar& Pid = *Engine.segment(1);
   Pid.addIdentifier();
   Pid.identifier(0).setValue("^P[0-9]");
   // The second repeat of field 1 (which repeats), its component 1.
   Pid.identifier(0).nodeAddress().setNodeAndRepeatIndex(0, 1, 2);
   Pid.identifier(0).nodeAddress().setNodeAndRepeatIndex(1, 1, 0);
   // Left without a value or an address, so an identifier in its initial state is saved as well.
   Pid.addIdentifier();
}

// Fills what the current configuration holds for each message: the message grammar, the
// identifier, the equations and the bindings of table nodes to message nodes. It needs the
// segments from buildGrammars, the map sets from buildTableParts and the table trees from
// ANTbuildRichDefinition, so it runs after them.
void buildMessageParts(VXMengineInternal& Engine, unsigned ConfigIndex)
{
   for (unsigned Index = 0; Index < Engine.countOfMessage(); ++Index)
   {
      VXMmessageDefinitionInternal& Message = *Engine.message(Index);
      Message.setIgnoreUnknownSegments(Index == 0);
      Message.setIgnoreSegmentOrder(ConfigIndex == 1);
      Message.setIncomingEquation(ConfigIndex, "table = 1\n");
      Message.setOutgoingEquation(ConfigIndex, Index == 1 ? "" : "x = 'out'\n");
      VXMmessageGrammar& Root = Message.messageGrammar();
      // Position 0xFFFFFFFF appends, which gives the root the children MSH, PATIENT and
      // OBSERVATION at 0, 1 and 2.
      Root.insertSegmentNode(Engine.segment(0), 0xFFFFFFFF);
      VXMmessageGrammar* pPatient = Root.insertGroup("PATIENT", 0xFFFFFFFF);
      pPatient->setIsOptional(true);
      pPatient->insertSegmentNode(Engine.segment(1), 0xFFFFFFFF);
      VXMmessageGrammar* pObs = Root.insertGroup("OBSERVATION", 0xFFFFFFFF);
      pObs->setIsRepeating(true);
      pObs->setMaximumRepeat(5);
      pObs->setIgnoreSegmentOrder(true);
      VXMmessageGrammar* pObx = pObs->insertSegmentNode(Engine.segment(2), 0xFFFFFFFF);
      pObx->setIsRepeating(true);
      Message.insertIdentifier(0);
      Message.setIdentSegment(0, "MSH");
      Message.setIdentValue(0, Index == 0 ? "ADT" : "ORU");
      Message.identAddress(0).setNodeAndRepeatIndex(0, 2, 0);

      VXMtableGrammarInternal& TableRoot = Message.tableGrammar();
      // A group has no field index, and 0xFFFFFFFF is the 32-bit form of the -1 that says so. The
      // Patient table node below is bound to field 2 of the PID leaf instead.
      TableRoot.setGrammarRoot(&Root, 0xFFFFFFFF, false);
      VXMtableGrammarInternal* pPatientNode = TableRoot.subGrammar(0);
      pPatientNode->setGrammarRoot(pPatient->subGrammar(0), 2, false);
      // Map set 1 exists in configuration 0 only, so configuration 1 has to use 0.
      pPatientNode->setTableMapSetIndex(ConfigIndex == 0 ? 1 : 0);
      // The group stays unbound in configuration 1; its child is bound all the same.
      VXMtableGrammarInternal* pGroup = TableRoot.subGrammar(1);
      if (ConfigIndex == 0)
         pGroup->setGrammarRoot(pObs, 0xFFFFFFFF, false);
      pGroup->subGrammar(0)->setMessageGrammar(pObx);
      pGroup->subGrammar(0)->setMessageGrammarFieldIndex(1);
   }
   // Configuration 1 gets an index that no message has.
   Engine.setAckMessageIndex(ConfigIndex, ConfigIndex == 0 ? 1 : 0xFFFFFFFF);
   if (ConfigIndex == 1)
   {
      // Emptied first, so the order holds just the two entries added here. A null first argument
      // appends, which puts message 1 before message 0, the reverse of the order they are defined
      // in.
      Engine.clearMatchOrder();
      Engine.insertMessageInMatchOrder(nullptr, 1);
      Engine.insertMessageInMatchOrder(nullptr, 0);
      Engine.setLastMessageMatchesAll(true);
   }
}

// Tables belong to the whole engine, so this runs once, before the message trees that point at
// tables 0 and 1.
void buildTables(VXMengineInternal& Engine)
{
   VXMtableDefinitionInternal& Patient = *Engine.table(Engine.addTable());
   Patient.setTableName("Patient");
   Patient.setDescription("Patients & visits");
   Patient.setDbAction(2);
   Patient.addColumn("Id", VXMintegerType, 0xFFFFFFFF);
   Patient.addColumn("Name", VXMstringType, 0xFFFFFFFF);
   Patient.addColumn("Weight", VXMdoubleType, 0xFFFFFFFF);
   Patient.addColumn("Born", VXMdateTimeType, 0xFFFFFFFF);
   Patient.setColumnDescription(1, "family name");
   Patient.setColumnIsKey(0, true);
   VXMtableDefinitionInternal& Result = *Engine.table(Engine.addTable());
   Result.setTableName("Result");
   Result.addColumn("Value", VXMstringType, 0xFFFFFFFF);
}

// Adds the current configuration's equations and map set addresses for the Patient table. The
// configurations differ on purpose: column 3 has an outgoing equation only in configuration 0,
// which also gets a second map set.
void buildTableParts(VXMengineInternal& Engine, unsigned ConfigIndex)
{
   VXMtableDefinitionInternal& Patient = *Engine.table(0);
   Patient.setIncomingEquation(ConfigIndex, 1, "value = value.strip()\n");
   Patient.setOutgoingEquation(ConfigIndex, 3, ConfigIndex == 0 ? "x = 3\n" : "");
   Patient.mapSet(0).setName("Default");
   Patient.mapSet(0).mapItem(0).nodeAddress().setNodeAndRepeatIndex(0, 2, 0);
   // A two-level address for column 1: field index 4 with repeat index 1, then component 0 inside
   // it.
   Patient.mapSet(0).mapItem(1).nodeAddress().setNodeAndRepeatIndex(0, 4, 1);
   Patient.mapSet(0).mapItem(1).nodeAddress().setNodeAndRepeatIndex(1, 0, 0);
   if (ConfigIndex == 0)
   {
      // addMapSet returns 1 here, the index that buildMessageParts hands to the Patient table
      // node.
      VXMtableMapSet& Second = Patient.mapSet(Patient.addMapSet());
      Second.setName("Alternate");
      Second.mapItem(2).nodeAddress().setNodeAndRepeatIndex(0, 7, 0);
   }
}
} // namespace

// Expects a new engine, since it renames configuration 0, adds configuration 1 and reaches both
// tables by fixed index. It leaves configuration 1 current, so callers that want configuration 0
// have to switch.
void ANTbuildRichDefinition(VXMengineInternal& Engine)
{
   Engine.setRejectBadSegmentGrammarFlag(true);
   Engine.setIsUsingPassthruMapping(true);
   Engine.setVmdDescription("Test <definition> & \"more\"");
   Engine.renameConfig(0, "Inbound");
   Engine.addConfig("Outbound");
   Engine.setIncomingConfigIndex(0);
   Engine.setOutgoingConfigIndex(1);
   buildTables(Engine);
   for (unsigned Index = 0; Index < 2; ++Index)
   {
      VXMmessageDefinitionInternal& Message = *Engine.message(Engine.addMessage());
      Message.setName(Index == 0 ? "ADT_A01" : "ORU_R01");
      Message.setDescription(Index == 0 ? "admit" : "results");
      VXMtableGrammarInternal& Root = Message.tableGrammar();
      // Both messages get the same tree: a table node on Patient at 0, and at 1 a group holding a
      // table node on Result. buildMessageParts walks it by these positions.
      Root.addSubGrammarAt(0);
      Root.subGrammar(0)->setIsNode(true);
      Root.subGrammar(0)->setTable(Engine.table(0));
      Root.addSubGrammarAt(1);
      Root.subGrammar(1)->setName("Observations");
      Root.subGrammar(1)->addSubGrammarAt(0);
      Root.subGrammar(1)->subGrammar(0)->setIsNode(true);
      Root.subGrammar(1)->subGrammar(0)->setTable(Engine.table(1));
   }
   for (unsigned ConfigIndex = 0; ConfigIndex < 2; ++ConfigIndex)
   {
      // Has to come before the three calls below, which write to whichever configuration is
      // current.
      Engine.setCurrentConfig(ConfigIndex);
      buildGrammars(Engine, ConfigIndex);
      buildTableParts(Engine, ConfigIndex);
      buildMessageParts(Engine, ConfigIndex);
   }
   Engine.setCurrentConfig(1);
}

// Builds one table, a date grammar, two composites and one segment, then a message for each name;
// an empty list gives a definition without messages. In each message the root holds the group G,
// which holds a table node on the shared Result table. No table node is bound to a message grammar
// here.
void ANTbuildSmallDefinition(VXMengineInternal& Engine, const std::vector<const char*>& Names)
{
   VXMtableDefinitionInternal& Table = *Engine.table(Engine.addTable());
   Table.setTableName("Result");
   Table.addColumn("Id", VXMintegerType, 0xFFFFFFFF);
   Table.addColumn("Code", VXMstringType, 0xFFFFFFFF);
   Table.addColumn("Taken", VXMdateTimeType, 0xFFFFFFFF);
   VXMdateTimeGrammar& Date = *Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
   Date.setName("Date");
   for (uint32_t Item :
        {VXMdateTimeGrammar::Year, VXMdateTimeGrammar::Month, VXMdateTimeGrammar::Day})
   {
      Date.addMaskItem();
      Date.setMaskItem(Date.countOfMaskItem() - 1, Item);
   }
   VXMcompositeGrammar& Ts = *Engine.composite(Engine.addComposite());
   Ts.setName("TS");
   Ts.addField();
   Ts.setFieldName(0, "time");
   Ts.setFieldDateTimeGrammar(0, &Date);
   VXMcompositeGrammar& St = *Engine.composite(Engine.addComposite());
   St.setName("ST");
   St.addField();
   St.setFieldName(0, "text");
   VXMsegmentGrammar& Msh = *Engine.segment(Engine.addSegment());
   Msh.setName("MSH");
   Msh.addField();
   Msh.setFieldName(0, "MSH.1");
   Msh.setFieldType(0, &St);
   for (const char* Name : Names)
   {
      VXMmessageDefinitionInternal& Message = *Engine.message(Engine.appendMessage());
      Message.setName(Name);
      VXMtableGrammarInternal& Root = Message.tableGrammar();
      Root.addSubGrammarAt(0);
      Root.subGrammar(0)->setName("G");
      Root.subGrammar(0)->addSubGrammarAt(0);
      Root.subGrammar(0)->subGrammar(0)->setIsNode(true);
      Root.subGrammar(0)->subGrammar(0)->setTable(&Table);
   }
}

// Edit, if given, changes the archive copy between the copying and the writing. The engine is
// const and stays as it was.
std::string ANTarcImage(const VXMengineInternal& Engine,
                        const std::function<void(VXARengineInternal&)>& Edit)
{
   VXARengineInternal Archive;
   TTAcopyEngine(Engine, Archive);
   if (Edit)
      Edit(Archive);
   unsigned char* pBuffer = nullptr;
   uint32_t Size = 0;
   Archive.writeToMemory(pBuffer, Size);
   // The size is given because the image is binary and may hold zero bytes. writeToMemory leaves
   // the buffer to its caller, hence the delete[] once the bytes are copied.
   std::string Image(reinterpret_cast<const char*>(pBuffer), Size);
   delete[] pBuffer;
   return Image;
}

namespace
{
// Counts the bytes an archive writes until the writer starts group Group of the root record.
class GroupStart : public VXARreader
{
public:
   explicit GroupStart(unsigned Group) : Group(Group) {}
   size_t read(void*, size_t) override { return 0; }
   // Looks at the writer's location before counting, so the first write made in the wanted group
   // is already left out. The test is `>=`, so a later group ends the count too. Found stays set
   // from then on, but writes are still accepted and the writer runs to its end.
   size_t write(const void*, size_t Count) override
   {
      if (!Found && pArchive != nullptr && pArchive->locationLabel() != nullptr &&
          std::string(pArchive->locationLabel()) == "VXARengineInternal" &&
          pArchive->locationLine() >= Group)
         Found = true;
      if (!Found)
         Length += Count;
      return 1;
   }
   bool atEnd() override { return true; }
   bool isReading() const override { return false; }
   uint64_t bytesLeft() override { return 0; }

   // Set once the writer exists, since the writer is built around this object. Writes made before
   // that are counted without a look at the location.
   VXARarchive* pArchive = nullptr;
   unsigned Group;
   bool Found = false;
   size_t Length = 0;
};
} // namespace

// Works in two passes: the first writes to a GroupStart that only counts, the second makes the
// full image, which is cut to that count. This relies on two copies of one engine giving the same
// bytes. If the writer does not reach the group, the count covers everything and the image comes
// back whole.
std::string ANTarcImageBeforeGroup(const VXMengineInternal& Engine, unsigned Group)
{
   VXARengineInternal Archive;
   TTAcopyEngine(Engine, Archive);
   GroupStart* pStart = new GroupStart(Group);
   // Keeps pStart alive past the writer, because Length is read after the block ends.
   COLref<VXARreader> Hold(pStart);
   {
      VXARarchive Writer(pStart, 0);
      pStart->pArchive = &Writer;
      Archive.writeTo(Writer);
   }
   return ANTarcImage(Engine).substr(0, pStart->Length);
}

// Gives the table a second map set in configuration beta only. addMapSet works on the current
// configuration, so the switch to 1 has to come before it; configuration 0 is made current again
// for the caller.
void ANTbuildTwoMapSetDefinition(VXMengineInternal& Engine)
{
   ANTbuildSmallDefinition(Engine, {"M"});
   Engine.table(0)->setTableName("Visit");
   Engine.addConfig("beta");
   Engine.setCurrentConfig(1);
   Engine.table(0)->addMapSet();
   Engine.setCurrentConfig(0);
}

// The image ends where group 23 of the root record would start, so what the writer puts out from
// there on is absent.
std::string ANToldArcWithDefaultMapSetNames()
{
   VXMengineInternal Engine;
   ANTbuildTwoMapSetDefinition(Engine);
   return ANTarcImageBeforeGroup(Engine, 23);
}
