/*
 * Builds an HL7 v2 sample definition inside an engine the caller passes in: data types, segments,
 * tables, message grammars and, on request, the Python code that fills acknowledgements. A builder
 * object writes the pieces into the engine from the bottom up and keeps maps from names to what it
 * has made, so that each later layer can refer to an earlier one by its HL7 name. The order of the
 * build calls is therefore fixed: composites, then segments, then tables, then messages. A name
 * looked up before it exists ends the build with an exception. The definitions are data in short
 * spec strings, and small parsers turn those strings into engine calls with zero-based indexes.
 * The two public functions at the end differ only in whether the acknowledgement scripts are
 * attached.
 */
#include "VXJsampleDefinitionBuilder.h"

#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The largest 32-bit unsigned value, used in place of a real number in three ways: as the repeat
// limit of a field marked with a star, as the last argument of addColumn, and as the position at
// which a segment or group is inserted into a grammar. It is separate from std::string::npos,
// which the string code below compares with by its full name.
constexpr unsigned npos = 0xFFFFFFFF;

// A field or component: "Name:Type", "*" after the type for a repeating field.
using Fields = std::vector<const char*>;

// Holds the state of one build. The methods add objects to the engine and note them in the maps by
// name, and later methods read those maps instead of searching the engine. It lives only as long
// as buildSample runs, and nothing in it is needed once the engine is filled.
struct SampleBuilder
{
   // Only binds the reference; nothing is added to the engine until a build method is called. It
   // is explicit so that an engine never turns into a builder by an implicit conversion.
   explicit SampleBuilder(VXMengineInternal& TheEngine) : Engine(TheEngine) {}

   // Held by reference and not owned, so the engine must outlive the builder. Everything the
   // builder makes is created through it, and the pointers in the maps below lead to objects
   // obtained from it.
   VXMengineInternal& Engine;
   // Keyed by type name, for primitives such as ST as well as true composites such as CX, so a
   // segment field can look up its type here whatever its kind. The pointers are kept while
   // further composites are added, so the build depends on the engine leaving existing objects at
   // their addresses.
   std::map<std::string, VXMcompositeGrammar*> Composites;
   // The names among Composites that stand for a single value, with their data type. composite()
   // asks this map first to decide whether a component holds a value or has sub-components; a name
   // missing here is taken for a composite.
   std::map<std::string, VXMdataType> Primitives;
   // Filled by segment() and read through seg(), by the required-field list, the message grammars
   // and the acknowledgement equations. One grammar per segment name is shared by the messages
   // that use it, so a change made through this map shows in all of them.
   std::map<std::string, VXMsegmentGrammar*> Segments;
   // mirror() reads this map with at(), so a segment placed in a message grammar must have its
   // table registered here first. The key is the segment name, not the table name: the table
   // called "Patient" is found under "PID".
   std::map<std::string, VXMtableDefinitionInternal*> Tables; // by segment name
   // Set in buildTables() and kept apart from Tables because it belongs to a field, PID-3, and not
   // to a segment. While it is null, mirror() gives PID its own table node and leaves out the one
   // for the identifiers.
   VXMtableDefinitionInternal* IdentifierTable = nullptr;

   // Cuts a spec at its first colon and hands the parts back through the references.
   // "PatientName:XPN*" gives the name "PatientName", the type "XPN" and Repeats true; "City:ST"
   // gives "City", "ST" and false. The star is looked for at the end of the type only, so it has
   // to come after the colon and the type.
   static void split(const std::string& Spec, std::string& Name, std::string& Type, bool& Repeats)
   {
      const size_t Colon = Spec.find(':');
      Name = Spec.substr(0, Colon);
      // A spec with no colon is a plain string field of type ST, and its whole text is the name,
      // since substr(0, npos) on the line before takes everything. With a colon, the rest of the
      // text is the type and may still end in the star.
      Type = Colon == std::string::npos ? "ST" : Spec.substr(Colon + 1);
      // The emptiness test comes first because back() must not be called on an empty string, which
      // is what a spec ending in its colon would leave as the type.
      Repeats = !Type.empty() && Type.back() == '*';
      if (Repeats)
         Type.pop_back();
   }

   // Finds a type defined earlier. It throws with the type's name instead of returning null, so a
   // misspelled type, or one used above its own definition, stops the build where it is used. This
   // overload only looks up; the one with three arguments below creates.
   VXMcompositeGrammar* composite(const std::string& Name) const
   {
      auto Found = Composites.find(Name);
      if (Found == Composites.end())
         throw std::runtime_error("no composite " + Name);
      return Found->second;
   }

   // Wraps a single data type in a composite of one field with the same name. The wrapper is
   // needed because a segment field takes its type as a composite, even where it holds just one
   // value. For "NM" this makes a composite NM whose field 0 is also called NM and holds a double.
   void primitive(const char* Name, const char* Description, VXMdataType Type)
   {
      // addComposite() gives the index of the new object and composite() turns it into the pointer
      // that is worked on. Segments, tables and messages are created below in the same two steps.
      VXMcompositeGrammar* pComposite = Engine.composite(Engine.addComposite());
      pComposite->setName(Name);
      pComposite->setDescription(Description);
      pComposite->addField();
      pComposite->setFieldName(0, Name);
      pComposite->setFieldDataType(0, Type);
      // The name goes into both maps: Composites serves segment fields, which need the wrapper,
      // and Primitives serves components of other composites, which take the data type directly.
      // With the second entry missing, ST inside CX would be built one level deeper than the
      // column paths expect.
      Composites[Name] = pComposite;
      Primitives[Name] = Type;
   }

   // Creates a composite whose components follow the order of the list, the first at index 0. That
   // order is the HL7 component number less one, so it must match the standard: the table columns
   // address components by position and not by name. Types named in the list must already be
   // defined.
   void composite(const char* Name, const char* Description, const Fields& Components)
   {
      VXMcompositeGrammar* pComposite = Engine.composite(Engine.addComposite());
      pComposite->setName(Name);
      pComposite->setDescription(Description);
      // Counts along with addField(): the field just added has the index i, because i equals the
      // number added before it. The two have to stay in step, or names and types would land on a
      // neighbouring component.
      unsigned i = 0;
      for (const char* Spec : Components)
      {
         std::string FieldName, Type;
         bool Repeats;
         split(Spec, FieldName, Type, Repeats);
         pComposite->addField();
         pComposite->setFieldName(i, FieldName.c_str());
         // A component of a primitive type holds its value itself; a composite component
         // has sub-components.
         auto Primitive = Primitives.find(Type);
         // In CX, "IdNumber:ST" is found among the primitives and gets the string type, while
         // "AssigningAuthority:HD" is not and is linked to the composite HD. The second case adds
         // a level, which is why the authority's first part is reached as 4.1 and the number
         // simply as 1.
         if (Primitive != Primitives.end())
            pComposite->setFieldDataType(i, Primitive->second);
         else
            pComposite->setFieldCompositeType(i, composite(Type));
         ++i;
      }
      // Entered after the loop, so a composite whose list names its own type fails in the lookup
      // instead of becoming recursive.
      Composites[Name] = pComposite;
   }

   // Creates a segment whose fields follow the list, the first at index 0, so PID-3 is index 2. A
   // field's place in the list is its HL7 number, and the required-field list, the column paths
   // and the message identifiers all count on it. A new field therefore goes at its standard
   // position, or at the end.
   void segment(const char* Name, const char* Description, const Fields& SegmentFields)
   {
      VXMsegmentGrammar* pSegment = Engine.segment(Engine.addSegment());
      pSegment->setName(Name);
      pSegment->setDescription(Description);
      // True for MSH alone. In HL7 the character right after "MSH" is itself field 1, the
      // separator, and field 2 lists the encoding characters, so these two cannot be split off the
      // way the fields of other segments are.
      pSegment->setHasDelimiters(std::string(Name) == "MSH");
      unsigned i = 0;
      for (const char* Spec : SegmentFields)
      {
         std::string FieldName, Type;
         bool Repeats;
         split(Spec, FieldName, Type, Repeats);
         pSegment->addField();
         pSegment->setFieldName(i, FieldName.c_str());
         // Works for primitive and composite types alike, because primitive() also registered a
         // wrapper under the type's name. A type that has not been defined throws here.
         pSegment->setFieldType(i, composite(Type));
         // Only a starred field has its limit changed; the others keep what addField() gave them.
         // "PatientIdentifierList:CX*" can hold many identifiers, while "PatientAccountNumber:CX"
         // next to it in PID keeps the default.
         if (Repeats)
            pSegment->setFieldMaxRepeats(i, npos);
         ++i;
      }
      Segments[Name] = pSegment;
   }

   // at() throws std::out_of_range for a segment that has not been built, so callers use the
   // result without a null check. Unlike composite(), the exception does not name what was
   // missing.
   VXMsegmentGrammar* seg(const char* Name) const { return Segments.at(Name); }

   // Defines the types from the bottom up: first the primitives, then composites that use them,
   // then those that use other composites. HD and CWE come before CX, FN before XPN, MO before CP,
   // and CQ, RI and OSD before TQ. Moving an entry above one it refers to makes the lookup throw
   // "no composite" with the missing name.
   void buildComposites()
   {
      primitive("ST", "String", VXMstringType);
      // ID, IS, TX and FT are held as strings exactly like ST. They differ from it in name and
      // description only, so nothing here checks a coded value against an HL7 table or interprets
      // formatting in a text.
      primitive("ID", "Coded value for HL7 defined tables", VXMstringType);
      primitive("IS", "Coded value for user defined tables", VXMstringType);
      primitive("TX", "Text data", VXMstringType);
      primitive("FT", "Formatted text", VXMstringType);
      // A number field refuses what is not a number ("1A", "12,5"); its value is read as a
      // number, so "012.50" and "12.5" are the same value, as the standard has it.
      primitive("NM", "Numeric", VXMdoubleType);
      // An integer rather than the double of NM, to go with the "#" columns further down: the
      // SetId columns, written "SetId:1#", map to fields of this type.
      primitive("SI", "Sequence ID", VXMintegerType);
      // Dates and times stay text: the engine's date-time value keeps no precision, so a
      // date of birth "19820714" would come back as "19820714000000", and a time to the minute
      // with a zone ("202503011200-0500") is not among the forms its masks read.
      primitive("DT", "Date", VXMstringType);
      // Text for the same reason as DT. The columns that show dates and times are string columns
      // too, so what arrived is what a table shows, with neither precision nor zone changed.
      primitive("TM", "Time", VXMstringType);
      primitive("DTM", "Date and time", VXMstringType);
      primitive("GTS", "General timing specification", VXMstringType);
      // The components of the common types as the standard defines them (those of versions
      // 2.6 to 2.8 at the end), so that none of them is dropped.
      composite("TS", "Time stamp", {"Time:DTM", "DegreeOfPrecision:ID"});
      // Its times are plain values: as a component (XPN-10) they are sub-components already.
      composite("DR", "Date/time range", {"RangeStartDateTime:DTM", "RangeEndDateTime:DTM"});
      // HD appears at two depths. As a field's own type, such as MSH-3, its first part is a
      // component and the column path is 3.1. As a component of CX in PID-3, the same part is a
      // sub-component and the path becomes 3.4.1.
      composite("HD", "Hierarchic designator",
                {"NamespaceId:IS", "UniversalId:ST", "UniversalIdType:ID"});
      // One type serves the coded fields of old and new versions, because the first six components
      // have the same meaning in both; an older value simply leaves the rest empty. With 22
      // components it is as long as VARIES, the type of OBX-5. The first three are what the tables
      // show most, as code, text and coding system.
      composite("CWE", "Coded with exceptions (and the coded element CE of earlier versions)",
                {"Identifier:ST", "Text:ST", "NameOfCodingSystem:ID", "AlternateIdentifier:ST",
                 "AlternateText:ST", "NameOfAlternateCodingSystem:ID",
                 "CodingSystemVersionId:ST", "AlternateCodingSystemVersionId:ST",
                 "OriginalText:ST", "SecondAlternateIdentifier:ST", "SecondAlternateText:ST",
                 "NameOfSecondAlternateCodingSystem:ID",
                 "SecondAlternateCodingSystemVersionId:ST", "CodingSystemOid:ST",
                 "ValueSetOid:ST", "ValueSetVersionId:DTM", "AlternateCodingSystemOid:ST",
                 "AlternateValueSetOid:ST", "AlternateValueSetVersionId:DTM",
                 "SecondAlternateCodingSystemOid:ST", "SecondAlternateValueSetOid:ST",
                 "SecondAlternateValueSetVersionId:DTM"});
      composite("EI", "Entity identifier",
                {"EntityIdentifier:ST", "NamespaceId:IS", "UniversalId:ST",
                 "UniversalIdType:ID"});
      // The assigning authority is the fourth component and is an HD, so the columns reach it as
      // 3.4.1 in PID, 1.4.1 in MRG and 4.1 in the identifier table. A component inserted before it
      // would shift those addresses without any error during the build.
      composite("CX", "Extended composite ID with check digit",
                {"IdNumber:ST", "CheckDigit:ST", "CheckDigitScheme:ID", "AssigningAuthority:HD",
                 "IdentifierTypeCode:ID", "AssigningFacility:HD", "EffectiveDate:DT",
                 "ExpirationDate:DT", "AssigningJurisdiction:CWE",
                 "AssigningAgencyOrDepartment:CWE", "SecurityCheck:ST",
                 "SecurityCheckScheme:ID"});
      // A family name is a composite of its own, so wherever it is used the surname lies one level
      // lower than the given name beside it. In PID-5 the columns are 5.1.1 for the family name
      // and 5.2 for the given name. A value "Smith&J" fills the surname and the prefix.
      composite("FN", "Family name",
                {"Surname:ST", "OwnSurnamePrefix:ST", "OwnSurname:ST",
                 "SurnamePrefixFromPartner:ST", "SurnameFromPartner:ST"});
      composite("XPN", "Extended person name",
                {"FamilyName:FN", "GivenName:ST", "SecondAndFurtherGivenNames:ST", "Suffix:ST",
                 "Prefix:ST", "Degree:IS", "NameTypeCode:ID", "NameRepresentationCode:ID",
                 "NameContext:CWE", "NameValidityRange:DR", "NameAssemblyOrder:ID",
                 "EffectiveDate:TS", "ExpirationDate:TS", "ProfessionalSuffix:ST",
                 "CalledBy:ST"});
      composite("SAD", "Street address",
                {"StreetOrMailingAddress:ST", "StreetName:ST", "DwellingNumber:ST"});
      // The street is an SAD, so its text is reached through one more level than the other parts:
      // in PID-11 the street is 11.1.1 while the city is 11.3 and the state 11.4.
      composite("XAD", "Extended address",
                {"StreetAddress:SAD", "OtherDesignation:ST", "City:ST", "StateOrProvince:ST",
                 "ZipOrPostalCode:ST", "Country:ID", "AddressType:ID",
                 "OtherGeographicDesignation:ST", "CountyParishCode:IS", "CensusTract:IS",
                 "AddressRepresentationCode:ID", "AddressValidityRange:DR",
                 "EffectiveDate:TS", "ExpirationDate:TS", "ExpirationReason:CWE",
                 "TemporaryIndicator:ID", "BadAddressIndicator:ID", "AddressUsage:ID",
                 "Addressee:ST", "Comment:ST", "PreferenceOrder:NM", "ProtectionCode:CWE",
                 "AddressIdentifier:EI"});
      // The parts of a phone number (XTN-5 to XTN-8) and an organization's ID number and check
      // digit (XON-3, XON-4) are numbers by type but identifiers in use: they stay text, so
      // that an area code "020" keeps its leading zero.
      composite("XTN", "Extended telecommunication number",
                {"TelephoneNumber:ST", "TelecommunicationUseCode:ID",
                 "TelecommunicationEquipmentType:ID", "EmailAddress:ST", "CountryCode:ST",
                 "AreaCityCode:ST", "LocalNumber:ST", "Extension:ST", "AnyText:ST",
                 "ExtensionPrefix:ST", "SpeedDialCode:ST", "UnformattedTelephoneNumber:ST",
                 "EffectiveStartDate:DTM", "ExpirationDate:DTM", "ExpirationReason:CWE",
                 "ProtectionCode:CWE", "SharedTelecommunicationIdentifier:EI",
                 "PreferenceOrder:NM"});
      // Begins with an ID number, which moves the name one place further than in XPN: the family
      // name is component 2 and the given name 3. The columns for a doctor in PV1-7 are therefore
      // 7.1, 7.2.1 and 7.3, where those for the patient in PID-5 are 5.1.1 and 5.2.
      composite("XCN", "Extended composite ID number and name for persons",
                {"IdNumber:ST", "FamilyName:FN", "GivenName:ST",
                 "SecondAndFurtherGivenNames:ST", "Suffix:ST", "Prefix:ST", "Degree:IS",
                 "SourceTable:IS", "AssigningAuthority:HD", "NameTypeCode:ID",
                 "IdentifierCheckDigit:ST", "CheckDigitScheme:ID", "IdentifierTypeCode:ID",
                 "AssigningFacility:HD", "NameRepresentationCode:ID", "NameContext:CWE",
                 "NameValidityRange:DR", "NameAssemblyOrder:ID", "EffectiveDate:TS",
                 "ExpirationDate:TS", "ProfessionalSuffix:ST", "AssigningJurisdiction:CWE",
                 "AssigningAgencyOrDepartment:CWE", "SecurityCheck:ST",
                 "SecurityCheckScheme:ID"});
      // Follows XCN for fourteen components and then has the time of the action as the fifteenth,
      // so NameRepresentationCode and what follows it sit one place later than in XCN. The two
      // security components at the end of XCN are not part of it. The lists cannot be swapped for
      // one another.
      composite("PPN", "Performing person time stamp",
                {"IdNumber:ST", "FamilyName:FN", "GivenName:ST",
                 "SecondAndFurtherGivenNames:ST", "Suffix:ST", "Prefix:ST", "Degree:IS",
                 "SourceTable:IS", "AssigningAuthority:HD", "NameTypeCode:ID",
                 "IdentifierCheckDigit:ST", "CheckDigitScheme:ID", "IdentifierTypeCode:ID",
                 "AssigningFacility:HD", "DateTimeActionPerformed:TS",
                 "NameRepresentationCode:ID", "NameContext:CWE", "NameValidityRange:DR",
                 "NameAssemblyOrder:ID", "EffectiveDate:TS", "ExpirationDate:TS",
                 "ProfessionalSuffix:ST", "AssigningJurisdiction:CWE",
                 "AssigningAgencyOrDepartment:CWE"});
      composite("XON", "Extended composite name and ID for organizations",
                {"OrganizationName:ST", "OrganizationNameTypeCode:IS", "IdNumber:ST",
                 "CheckDigit:ST", "CheckDigitScheme:ID", "AssigningAuthority:HD",
                 "IdentifierTypeCode:ID", "AssigningFacility:HD", "NameRepresentationCode:ID",
                 "OrganizationIdentifier:ST"});
      // Point of care, room and bed are plain values at 1 to 3, but the facility is an HD. PV1-3
      // is therefore read with 3.1, 3.2 and 3.3 for the bed and with 3.4.1 for the facility.
      composite("PL", "Person location",
                {"PointOfCare:IS", "Room:IS", "Bed:IS", "Facility:HD", "LocationStatus:IS",
                 "PersonLocationType:IS", "Building:IS", "Floor:IS", "LocationDescription:ST",
                 "ComprehensiveLocationIdentifier:EI", "AssigningAuthorityForLocation:HD"});
      // The first eight positions match PL. After them the address is spread over plain components
      // of its own, where other types would hold an XAD, so a street here has no further level.
      composite("LA2", "Location with address variation 2",
                {"PointOfCare:IS", "Room:IS", "Bed:IS", "Facility:HD", "LocationStatus:IS",
                 "PatientLocationType:IS", "Building:IS", "Floor:IS", "StreetAddress:ST",
                 "OtherDesignation:ST", "City:ST", "StateOrProvince:ST", "ZipOrPostalCode:ST",
                 "Country:ID", "AddressType:ID", "OtherGeographicDesignation:ST"});
      composite("DLN", "Driver's license number",
                {"LicenseNumber:ST", "IssuingStateProvinceCountry:IS", "ExpirationDate:DT"});
      composite("SN", "Structured numeric",
                {"Comparator:ST", "Num1:NM", "SeparatorSuffix:ST", "Num2:NM"});
      composite("CQ", "Composite quantity with units", {"Quantity:NM", "Units:CWE"});
      composite("MO", "Money", {"Quantity:NM", "Denomination:ID"});
      composite("MOC", "Money and charge code", {"MonetaryAmount:MO", "ChargeCode:CWE"});
      composite("MOP", "Money or percentage",
                {"MoneyOrPercentageIndicator:ID", "MoneyOrPercentageQuantity:NM",
                 "Currency:ID"});
      // The price is an MO, itself a quantity and a currency. An amount in a CP field thus lies
      // two levels down: FT1-11 is read with 11.1.1, the quantity of the price.
      composite("CP", "Composite price",
                {"Price:MO", "PriceType:ID", "FromValue:NM", "ToValue:NM", "RangeUnits:CWE",
                 "RangeType:ID"});
      // The first two components decide which message definition applies: start() points its
      // identifiers at MSH-9.1 and MSH-9.2, which are indexes 0 and 1 of this list. Their order
      // must not change.
      composite("MSG", "Message type",
                {"MessageCode:ID", "TriggerEvent:ID", "MessageStructure:ID"});
      composite("PT", "Processing type", {"ProcessingId:ID", "ProcessingMode:ID"});
      composite("VID", "Version identifier",
                {"VersionId:ID", "InternationalizationCode:CWE",
                 "InternationalVersionId:CWE"});
      composite("FC", "Financial class", {"FinancialClassCode:IS", "EffectiveDate:TS"});
      composite("DLD", "Discharge to location and date",
                {"DischargeLocation:IS", "EffectiveDate:TS"});
      composite("JCC", "Job code/class",
                {"JobCode:IS", "JobClass:IS", "JobDescriptionText:TX"});
      composite("DTN", "Day type and number", {"DayType:IS", "NumberOfDays:NM"});
      composite("ICD", "Insurance certification definition",
                {"CertificationPatientType:IS", "CertificationRequired:ID",
                 "DateTimeCertificationRequired:TS"});
      composite("RMC", "Room coverage",
                {"RoomType:IS", "AmountType:IS", "CoverageAmount:NM",
                 "MoneyOrPercentage:MOP"});
      composite("PTA", "Policy type and amount",
                {"PolicyType:IS", "AmountClass:IS", "MoneyOrPercentageQuantity:NM",
                 "MoneyOrPercentage:MOP"});
      composite("DDI", "Daily deductible information",
                {"DelayDays:NM", "MonetaryAmount:MO", "NumberOfDays:NM"});
      composite("RI", "Repeat interval", {"RepeatPattern:IS", "ExplicitTimeInterval:ST"});
      composite("OSD", "Order sequence definition",
                {"SequenceResultsFlag:ID", "PlacerOrderNumberEntityIdentifier:ST",
                 "PlacerOrderNumberNamespaceId:IS", "FillerOrderNumberEntityIdentifier:ST",
                 "FillerOrderNumberNamespaceId:IS", "SequenceConditionValue:ST",
                 "MaximumNumberOfRepeats:NM", "PlacerOrderNumberUniversalId:ST",
                 "PlacerOrderNumberUniversalIdType:ID", "FillerOrderNumberUniversalId:ST",
                 "FillerOrderNumberUniversalIdType:ID"});
      // Needs CQ, RI and OSD to exist already. The start and end times are components 4 and 5 and
      // are time stamps, so their text lies one level below: the appointment table reads them from
      // SCH-11 as 11.4.1 and 11.5.1.
      composite("TQ", "Timing quantity",
                {"Quantity:CQ", "Interval:RI", "Duration:ST", "StartDateTime:TS",
                 "EndDateTime:TS", "Priority:ST", "Condition:ST", "Text:TX", "Conjunction:ID",
                 "OrderSequencing:OSD", "OccurrenceDuration:CWE", "TotalOccurrences:NM"});
      composite("RPT", "Repeat pattern",
                {"RepeatPatternCode:CWE", "CalendarAlignment:ID", "PhaseRangeBeginValue:NM",
                 "PhaseRangeEndValue:NM", "PeriodQuantity:NM", "PeriodUnits:IS",
                 "InstitutionSpecifiedTime:ID", "Event:ID", "EventOffsetQuantity:NM",
                 "EventOffsetUnits:IS", "GeneralTimingSpecification:GTS"});
      composite("SPS", "Specimen source",
                {"SpecimenSourceNameOrCode:CWE", "Additives:CWE",
                 "SpecimenCollectionMethod:TX", "BodySite:CWE", "SiteModifier:CWE",
                 "CollectionMethodModifierCode:CWE", "SpecimenRole:CWE"});
      // Two EI values side by side, the placer's and the filler's. A specimen ID in SPM-2 is of
      // this type, so the placer's identifier is reached as 2.1.1, through the pair and then the
      // EI.
      composite("EIP", "Entity identifier pair",
                {"PlacerAssignedIdentifier:EI", "FillerAssignedIdentifier:EI"});
      composite("ELD", "Error location and description",
                {"SegmentId:ST", "SegmentSequence:NM", "FieldPosition:NM",
                 "CodeIdentifyingError:CWE"});
      composite("ERL", "Error location",
                {"SegmentId:ST", "SegmentSequence:NM", "FieldPosition:NM",
                 "FieldRepetition:NM", "ComponentNumber:NM", "SubComponentNumber:NM"});
      // OBX-5: its type is the one OBX-2 names. The components of every value type fit (a coded
      // value has up to 22, a structured numeric 4, encapsulated data 5).
      composite("VARIES", "Observation value: its type is named by the value type",
                {"C1:ST", "C2:ST", "C3:ST", "C4:ST", "C5:ST", "C6:ST", "C7:ST", "C8:ST",
                 "C9:ST", "C10:ST", "C11:ST", "C12:ST", "C13:ST", "C14:ST", "C15:ST",
                 "C16:ST", "C17:ST", "C18:ST", "C19:ST", "C20:ST", "C21:ST", "C22:ST"});
   }

   // The segments as the standard (version 2.5.1) defines them, the fields of later versions
   // at the end where senders use them.
   void buildSegments()
   {
      // Field 1 is the separator character itself and field 2 the encoding characters, and both
      // are listed so that the other fields keep their HL7 numbers. The message type is thus MSH-9
      // at index 8, the index that start() uses to tell messages apart. Leaving out the first
      // entry would shift each field after it by one.
      segment("MSH", "Message header",
              {"FieldSeparator:ST", "EncodingCharacters:ST", "SendingApplication:HD",
               "SendingFacility:HD", "ReceivingApplication:HD", "ReceivingFacility:HD",
               "DateTimeOfMessage:TS", "Security:ST", "MessageType:MSG",
               "MessageControlId:ST", "ProcessingId:PT", "VersionId:VID", "SequenceNumber:NM",
               "ContinuationPointer:ST", "AcceptAcknowledgmentType:ID",
               "ApplicationAcknowledgmentType:ID", "CountryCode:ID", "CharacterSet:ID*",
               "PrincipalLanguageOfMessage:CWE", "AlternateCharacterSetHandlingScheme:ID",
               "MessageProfileIdentifier:EI*", "SendingResponsibleOrganization:XON",
               "ReceivingResponsibleOrganization:XON", "SendingNetworkAddress:HD",
               "ReceivingNetworkAddress:HD"});
      segment("SFT", "Software segment",
              {"SoftwareVendorOrganization:XON", "SoftwareCertifiedVersionOrReleaseNumber:ST",
               "SoftwareProductName:ST", "SoftwareBinaryId:ST", "SoftwareProductInformation:TX",
               "SoftwareInstallDate:TS"});
      segment("EVN", "Event type",
              {"EventTypeCode:ID", "RecordedDateTime:TS", "DateTimePlannedEvent:TS",
               "EventReasonCode:IS", "OperatorId:XCN*", "EventOccurred:TS",
               "EventFacility:HD"});
      // The identifier list is the third entry, index 2, and repeats. mirror() uses that index to
      // give the patient identifiers a table of their own, so it has to change if this position
      // does. Among the later fields the account number is 18 and the death indicator 30, which
      // the Patient table counts on.
      segment("PID", "Patient identification",
              {"SetId:SI", "PatientId:CX", "PatientIdentifierList:CX*",
               "AlternatePatientId:CX*", "PatientName:XPN*", "MothersMaidenName:XPN*",
               "DateTimeOfBirth:TS", "AdministrativeSex:IS", "PatientAlias:XPN*", "Race:CWE*",
               "PatientAddress:XAD*", "CountyCode:IS", "PhoneNumberHome:XTN*",
               "PhoneNumberBusiness:XTN*", "PrimaryLanguage:CWE", "MaritalStatus:CWE",
               "Religion:CWE", "PatientAccountNumber:CX", "SsnNumber:ST",
               "DriversLicenseNumber:DLN", "MothersIdentifier:CX*", "EthnicGroup:CWE*",
               "BirthPlace:ST", "MultipleBirthIndicator:ID", "BirthOrder:NM",
               "Citizenship:CWE*", "VeteransMilitaryStatus:CWE", "Nationality:CWE",
               "PatientDeathDateAndTime:TS", "PatientDeathIndicator:ID",
               "IdentityUnknownIndicator:ID", "IdentityReliabilityCode:IS*",
               "LastUpdateDateTime:TS", "LastUpdateFacility:HD", "SpeciesCode:CWE",
               "BreedCode:CWE", "Strain:ST", "ProductionClassCode:CWE",
               "TribalCitizenship:CWE*"});
      segment("PD1", "Patient additional demographic",
              {"LivingDependency:IS*", "LivingArrangement:IS", "PatientPrimaryFacility:XON*",
               "PatientPrimaryCareProvider:XCN*", "StudentIndicator:IS", "Handicap:IS",
               "LivingWillCode:IS", "OrganDonorCode:IS", "SeparateBill:ID",
               "DuplicatePatient:CX*", "PublicityCode:CWE", "ProtectionIndicator:ID",
               "ProtectionIndicatorEffectiveDate:DT", "PlaceOfWorship:XON*",
               "AdvanceDirectiveCode:CWE*", "ImmunizationRegistryStatus:IS",
               "ImmunizationRegistryStatusEffectiveDate:DT", "PublicityCodeEffectiveDate:DT",
               "MilitaryBranch:IS", "MilitaryRankGrade:IS", "MilitaryStatus:IS"});
      segment("ROL", "Role",
              {"RoleInstanceId:EI", "ActionCode:ID", "RoleRol:CWE", "RolePerson:XCN*",
               "RoleBeginDateTime:TS", "RoleEndDateTime:TS", "RoleDuration:CWE",
               "RoleActionReason:CWE", "ProviderType:CWE*", "OrganizationUnitType:CWE",
               "OfficeHomeAddressBirthplace:XAD*", "Phone:XTN*", "PersonsLocation:PL"});
      segment("NK1", "Next of kin / associated parties",
              {"SetId:SI", "Name:XPN*", "Relationship:CWE", "Address:XAD*", "PhoneNumber:XTN*",
               "BusinessPhoneNumber:XTN*", "ContactRole:CWE", "StartDate:DT", "EndDate:DT",
               "NextOfKinJobTitle:ST", "NextOfKinJobCodeClass:JCC",
               "NextOfKinEmployeeNumber:CX", "OrganizationName:XON*", "MaritalStatus:CWE",
               "AdministrativeSex:IS", "DateTimeOfBirth:TS", "LivingDependency:IS*",
               "AmbulatoryStatus:IS*", "Citizenship:CWE*", "PrimaryLanguage:CWE",
               "LivingArrangement:IS", "PublicityCode:CWE", "ProtectionIndicator:ID",
               "StudentIndicator:IS", "Religion:CWE", "MothersMaidenName:XPN*",
               "Nationality:CWE", "EthnicGroup:CWE*", "ContactReason:CWE*",
               "ContactPersonsName:XPN*", "ContactPersonsTelephoneNumber:XTN*",
               "ContactPersonsAddress:XAD*", "NextOfKinIdentifiers:CX*", "JobStatus:IS",
               "Race:CWE*", "Handicap:IS", "ContactPersonSocialSecurityNumber:ST",
               "NextOfKinBirthPlace:ST", "VipIndicator:IS"});
      // The columns of the Visit table reach far into this list, to the admission time at 44 and
      // the discharge time at 45. An entry dropped from the middle would not fail the build; those
      // columns would show the neighbouring field.
      segment("PV1", "Patient visit",
              {"SetId:SI", "PatientClass:IS", "AssignedPatientLocation:PL", "AdmissionType:IS",
               "PreadmitNumber:CX", "PriorPatientLocation:PL", "AttendingDoctor:XCN*",
               "ReferringDoctor:XCN*", "ConsultingDoctor:XCN*", "HospitalService:IS",
               "TemporaryLocation:PL", "PreadmitTestIndicator:IS", "ReAdmissionIndicator:IS",
               "AdmitSource:IS", "AmbulatoryStatus:IS*", "VipIndicator:IS",
               "AdmittingDoctor:XCN*", "PatientType:IS", "VisitNumber:CX",
               "FinancialClass:FC*", "ChargePriceIndicator:IS", "CourtesyCode:IS",
               "CreditRating:IS", "ContractCode:IS*", "ContractEffectiveDate:DT*",
               "ContractAmount:NM*", "ContractPeriod:NM*", "InterestCode:IS",
               "TransferToBadDebtCode:IS", "TransferToBadDebtDate:DT",
               "BadDebtAgencyCode:IS", "BadDebtTransferAmount:NM", "BadDebtRecoveryAmount:NM",
               "DeleteAccountIndicator:IS", "DeleteAccountDate:DT", "DischargeDisposition:IS",
               "DischargedToLocation:DLD", "DietType:CWE", "ServicingFacility:IS",
               "BedStatus:IS", "AccountStatus:IS", "PendingLocation:PL",
               "PriorTemporaryLocation:PL", "AdmitDateTime:TS", "DischargeDateTime:TS*",
               "CurrentPatientBalance:NM", "TotalCharges:NM", "TotalAdjustments:NM",
               "TotalPayments:NM", "AlternateVisitId:CX", "VisitIndicator:IS",
               "OtherHealthcareProvider:XCN*"});
      segment("PV2", "Patient visit - additional information",
              {"PriorPendingLocation:PL", "AccommodationCode:CWE", "AdmitReason:CWE",
               "TransferReason:CWE", "PatientValuables:ST*", "PatientValuablesLocation:ST",
               "VisitUserCode:IS*", "ExpectedAdmitDateTime:TS", "ExpectedDischargeDateTime:TS",
               "EstimatedLengthOfInpatientStay:NM", "ActualLengthOfInpatientStay:NM",
               "VisitDescription:ST", "ReferralSourceCode:XCN*", "PreviousServiceDate:DT",
               "EmploymentIllnessRelatedIndicator:ID", "PurgeStatusCode:IS",
               "PurgeStatusDate:DT", "SpecialProgramCode:IS", "RetentionIndicator:ID",
               "ExpectedNumberOfInsurancePlans:NM", "VisitPublicityCode:IS",
               "VisitProtectionIndicator:ID", "ClinicOrganizationName:XON*",
               "PatientStatusCode:IS", "VisitPriorityCode:IS", "PreviousTreatmentDate:DT",
               "ExpectedDischargeDisposition:IS", "SignatureOnFileDate:DT",
               "FirstSimilarIllnessDate:DT", "PatientChargeAdjustmentCode:CWE",
               "RecurringServiceCode:IS", "BillingMediaCode:ID",
               "ExpectedSurgeryDateAndTime:TS", "MilitaryPartnershipCode:ID",
               "MilitaryNonAvailabilityCode:ID", "NewbornBabyIndicator:ID",
               "BabyDetainedIndicator:ID", "ModeOfArrivalCode:CWE",
               "RecreationalDrugUseCode:CWE*", "AdmissionLevelOfCareCode:CWE",
               "PrecautionCode:CWE*", "PatientConditionCode:CWE", "LivingWillCode:IS",
               "OrganDonorCode:IS", "AdvanceDirectiveCode:CWE*",
               "PatientStatusEffectiveDate:DT", "ExpectedLoaReturnDateTime:TS",
               "ExpectedPreAdmissionTestingDateTime:TS", "NotifyClergyCode:IS*"});
      segment("MRG", "Merge patient information",
              {"PriorPatientIdentifierList:CX*", "PriorAlternatePatientId:CX*",
               "PriorPatientAccountNumber:CX", "PriorPatientId:CX", "PriorVisitNumber:CX",
               "PriorAlternateVisitId:CX", "PriorPatientName:XPN*"});
      segment("DB1", "Disability",
              {"SetId:SI", "DisabledPersonCode:IS", "DisabledPersonIdentifier:CX*",
               "DisabledIndicator:ID", "DisabilityStartDate:DT", "DisabilityEndDate:DT",
               "DisabilityReturnToWorkDate:DT", "DisabilityUnableToWorkDate:DT"});
      // The value in field 5 repeats and has the type VARIES, whose components are all strings. A
      // number in it is therefore not checked as NM fields are, even when field 2 says that the
      // value is one.
      segment("OBX", "Observation/result",
              {"SetId:SI", "ValueType:ID", "ObservationIdentifier:CWE",
               "ObservationSubId:ST", "ObservationValue:VARIES*", "Units:CWE",
               "ReferencesRange:ST", "AbnormalFlags:IS*", "Probability:NM",
               "NatureOfAbnormalTest:ID*", "ObservationResultStatus:ID",
               "EffectiveDateOfReferenceRange:TS", "UserDefinedAccessChecks:ST",
               "DateTimeOfTheObservation:TS", "ProducersId:CWE", "ResponsibleObserver:XCN*",
               "ObservationMethod:CWE*", "EquipmentInstanceIdentifier:EI*",
               "DateTimeOfTheAnalysis:TS", "ObservationSite:CWE*",
               "ObservationInstanceIdentifier:EI", "MoodCode:CWE",
               "PerformingOrganizationName:XON", "PerformingOrganizationAddress:XAD",
               "PerformingOrganizationMedicalDirector:XCN"});
      segment("AL1", "Patient allergy information",
              {"SetId:SI", "AllergenTypeCode:CWE", "AllergenCode:CWE",
               "AllergySeverityCode:CWE", "AllergyReactionCode:ST*", "IdentificationDate:DT"});
      segment("IAM", "Patient adverse reaction information",
              {"SetId:SI", "AllergenTypeCode:CWE", "AllergenCode:CWE",
               "AllergySeverityCode:CWE", "AllergyReactionCode:ST*", "AllergyActionCode:CWE",
               "AllergyUniqueIdentifier:EI", "ActionReason:ST",
               "SensitivityToCausativeAgentCode:CWE", "AllergenGroupCode:CWE",
               "OnsetDate:DT", "OnsetDateText:ST", "ReportedDateTime:TS", "ReportedBy:XPN",
               "RelationshipToPatientCode:CWE", "AlertDeviceCode:CWE",
               "AllergyClinicalStatusCode:CWE", "StatusedByPerson:XCN",
               "StatusedByOrganization:XON", "StatusedAtDateTime:TS"});
      segment("DG1", "Diagnosis",
              {"SetId:SI", "DiagnosisCodingMethod:ID", "DiagnosisCode:CWE",
               "DiagnosisDescription:ST", "DiagnosisDateTime:TS", "DiagnosisType:IS",
               "MajorDiagnosticCategory:CWE", "DiagnosticRelatedGroup:CWE",
               "DrgApprovalIndicator:ID", "DrgGrouperReviewCode:IS", "OutlierType:CWE",
               "OutlierDays:NM", "OutlierCost:CP", "GrouperVersionAndType:ST",
               "DiagnosisPriority:ID", "DiagnosingClinician:XCN*",
               "DiagnosisClassification:IS", "ConfidentialIndicator:ID",
               "AttestationDateTime:TS", "DiagnosisIdentifier:EI", "DiagnosisActionCode:ID"});
      segment("DRG", "Diagnosis related group",
              {"DiagnosticRelatedGroup:CWE", "DrgAssignedDateTime:TS", "DrgApprovalIndicator:ID",
               "DrgGrouperReviewCode:IS", "OutlierType:CWE", "OutlierDays:NM",
               "OutlierCost:CP", "DrgPayor:IS", "OutlierReimbursement:CP",
               "ConfidentialIndicator:ID", "DrgTransferType:IS"});
      segment("PR1", "Procedures",
              {"SetId:SI", "ProcedureCodingMethod:IS", "ProcedureCode:CWE",
               "ProcedureDescription:ST", "ProcedureDateTime:TS",
               "ProcedureFunctionalType:IS", "ProcedureMinutes:NM", "Anesthesiologist:XCN*",
               "AnesthesiaCode:IS", "AnesthesiaMinutes:NM", "Surgeon:XCN*",
               "ProcedurePractitioner:XCN*", "ConsentCode:CWE", "ProcedurePriority:ID",
               "AssociatedDiagnosisCode:CWE", "ProcedureCodeModifier:CWE*",
               "ProcedureDrgType:IS", "TissueTypeCode:CWE*", "ProcedureIdentifier:EI",
               "ProcedureActionCode:ID"});
      segment("GT1", "Guarantor",
              {"SetId:SI", "GuarantorNumber:CX*", "GuarantorName:XPN*",
               "GuarantorSpouseName:XPN*", "GuarantorAddress:XAD*", "GuarantorPhNumHome:XTN*",
               "GuarantorPhNumBusiness:XTN*", "GuarantorDateTimeOfBirth:TS",
               "GuarantorAdministrativeSex:IS", "GuarantorType:IS",
               "GuarantorRelationship:CWE", "GuarantorSsn:ST", "GuarantorDateBegin:DT",
               "GuarantorDateEnd:DT", "GuarantorPriority:NM", "GuarantorEmployerName:XPN*",
               "GuarantorEmployerAddress:XAD*", "GuarantorEmployerPhoneNumber:XTN*",
               "GuarantorEmployeeIdNumber:CX*", "GuarantorEmploymentStatus:IS",
               "GuarantorOrganizationName:XON*", "GuarantorBillingHoldFlag:ID",
               "GuarantorCreditRatingCode:CWE", "GuarantorDeathDateAndTime:TS",
               "GuarantorDeathFlag:ID", "GuarantorChargeAdjustmentCode:CWE",
               "GuarantorHouseholdAnnualIncome:CP", "GuarantorHouseholdSize:NM",
               "GuarantorEmployerIdNumber:CX*", "GuarantorMaritalStatusCode:CWE",
               "GuarantorHireEffectiveDate:DT", "EmploymentStopDate:DT",
               "LivingDependency:IS", "AmbulatoryStatus:IS*", "Citizenship:CWE*",
               "PrimaryLanguage:CWE", "LivingArrangement:IS", "PublicityCode:CWE",
               "ProtectionIndicator:ID", "StudentIndicator:IS", "Religion:CWE",
               "MothersMaidenName:XPN*", "Nationality:CWE", "EthnicGroup:CWE*",
               "ContactPersonsName:XPN*", "ContactPersonsTelephoneNumber:XTN*",
               "ContactReason:CWE", "ContactRelationship:IS", "JobTitle:ST",
               "JobCodeClass:JCC", "GuarantorEmployersOrganizationName:XON*", "Handicap:IS",
               "JobStatus:IS", "GuarantorFinancialClass:FC", "GuarantorRace:CWE*",
               "GuarantorBirthPlace:ST", "VipIndicator:IS"});
      segment("IN1", "Insurance",
              {"SetId:SI", "InsurancePlanId:CWE", "InsuranceCompanyId:CX*",
               "InsuranceCompanyName:XON*", "InsuranceCompanyAddress:XAD*",
               "InsuranceCoContactPerson:XPN*", "InsuranceCoPhoneNumber:XTN*",
               "GroupNumber:ST", "GroupName:XON*", "InsuredsGroupEmpId:CX*",
               "InsuredsGroupEmpName:XON*", "PlanEffectiveDate:DT", "PlanExpirationDate:DT",
               "AuthorizationInformation:ST", "PlanType:IS", "NameOfInsured:XPN*",
               "InsuredsRelationshipToPatient:CWE", "InsuredsDateOfBirth:TS",
               "InsuredsAddress:XAD*", "AssignmentOfBenefits:IS",
               "CoordinationOfBenefits:IS", "CoordOfBenPriority:ST",
               "NoticeOfAdmissionFlag:ID", "NoticeOfAdmissionDate:DT",
               "ReportOfEligibilityFlag:ID", "ReportOfEligibilityDate:DT",
               "ReleaseInformationCode:IS", "PreAdmitCert:ST", "VerificationDateTime:TS",
               "VerificationBy:XCN*", "TypeOfAgreementCode:IS", "BillingStatus:IS",
               "LifetimeReserveDays:NM", "DelayBeforeLrDay:NM", "CompanyPlanCode:IS",
               "PolicyNumber:ST", "PolicyDeductible:CP", "PolicyLimitAmount:CP",
               "PolicyLimitDays:NM", "RoomRateSemiPrivate:CP", "RoomRatePrivate:CP",
               "InsuredsEmploymentStatus:CWE", "InsuredsAdministrativeSex:IS",
               "InsuredsEmployersAddress:XAD*", "VerificationStatus:ST",
               "PriorInsurancePlanId:IS", "CoverageType:IS", "Handicap:IS",
               "InsuredsIdNumber:CX*", "SignatureCode:IS", "SignatureCodeDate:DT",
               "InsuredsBirthPlace:ST", "VipIndicator:IS"});
      segment("IN2", "Insurance additional information",
              {"InsuredsEmployeeId:CX*", "InsuredsSocialSecurityNumber:ST",
               "InsuredsEmployersNameAndId:XCN*", "EmployerInformationData:IS",
               "MailClaimParty:IS*", "MedicareHealthInsCardNumber:ST",
               "MedicaidCaseName:XPN*", "MedicaidCaseNumber:ST", "MilitarySponsorName:XPN*",
               "MilitaryIdNumber:ST", "DependentOfMilitaryRecipient:CWE",
               "MilitaryOrganization:ST", "MilitaryStation:ST", "MilitaryService:IS",
               "MilitaryRankGrade:IS", "MilitaryStatus:IS", "MilitaryRetireDate:DT",
               "MilitaryNonAvailCertOnFile:ID", "BabyCoverage:ID", "CombineBabyBill:ID",
               "BloodDeductible:ST", "SpecialCoverageApprovalName:XPN*",
               "SpecialCoverageApprovalTitle:ST", "NonCoveredInsuranceCode:IS*",
               "PayorId:CX*", "PayorSubscriberId:CX*", "EligibilitySource:IS",
               "RoomCoverageTypeAmount:RMC*", "PolicyTypeAmount:PTA*", "DailyDeductible:DDI",
               "LivingDependency:IS", "AmbulatoryStatus:IS*", "Citizenship:CWE*",
               "PrimaryLanguage:CWE", "LivingArrangement:IS", "PublicityCode:CWE",
               "ProtectionIndicator:ID", "StudentIndicator:IS", "Religion:CWE",
               "MothersMaidenName:XPN*", "Nationality:CWE", "EthnicGroup:CWE*",
               "MaritalStatus:CWE*", "InsuredsEmploymentStartDate:DT",
               "EmploymentStopDate:DT", "JobTitle:ST", "JobCodeClass:JCC", "JobStatus:IS",
               "EmployerContactPersonName:XPN*", "EmployerContactPersonPhoneNumber:XTN*",
               "EmployerContactReason:IS", "InsuredsContactPersonsName:XPN*",
               "InsuredsContactPersonPhoneNumber:XTN*", "InsuredsContactPersonReason:IS*",
               "RelationshipToThePatientStartDate:DT", "RelationshipToThePatientStopDate:DT*",
               "InsuranceCoContactReason:IS", "InsuranceCoContactPhoneNumber:XTN",
               "PolicyScope:IS", "PolicySource:IS", "PatientMemberNumber:CX",
               "GuarantorsRelationshipToInsured:CWE", "InsuredsPhoneNumberHome:XTN*",
               "InsuredsEmployerPhoneNumber:XTN*", "MilitaryHandicappedProgram:CWE",
               "SuspendFlag:ID", "CopayLimitFlag:ID", "StoplossLimitFlag:ID",
               "InsuredOrganizationNameAndId:XON*",
               "InsuredEmployerOrganizationNameAndId:XON*", "Race:CWE*",
               "CmsPatientsRelationshipToInsured:CWE"});
      segment("IN3", "Insurance additional information, certification",
              {"SetId:SI", "CertificationNumber:CX", "CertifiedBy:XCN*",
               "CertificationRequired:ID", "Penalty:MOP", "CertificationDateTime:TS",
               "CertificationModifyDateTime:TS", "Operator:XCN*", "CertificationBeginDate:DT",
               "CertificationEndDate:DT", "Days:DTN", "NonConcurCode:CWE",
               "NonConcurEffectiveDateTime:TS", "PhysicianReviewer:XCN*",
               "CertificationContact:ST", "CertificationContactPhoneNumber:XTN*",
               "AppealReason:CWE", "CertificationAgency:CWE",
               "CertificationAgencyPhoneNumber:XTN*", "PreCertificationRequirement:ICD*",
               "CaseManager:ST", "SecondOpinionDate:DT", "SecondOpinionStatus:IS",
               "SecondOpinionDocumentationReceived:IS*", "SecondOpinionPhysician:XCN*"});
      segment("ACC", "Accident",
              {"AccidentDateTime:TS", "AccidentCode:CWE", "AccidentLocation:ST",
               "AutoAccidentState:CWE", "AccidentJobRelatedIndicator:ID",
               "AccidentDeathIndicator:ID", "EnteredBy:XCN", "AccidentDescription:ST",
               "BroughtInBy:ST", "PoliceNotifiedIndicator:ID", "AccidentAddress:XAD"});
      segment("ORC", "Common order",
              {"OrderControl:ID", "PlacerOrderNumber:EI", "FillerOrderNumber:EI",
               "PlacerGroupNumber:EI", "OrderStatus:ID", "ResponseFlag:ID",
               "QuantityTiming:TQ*", "Parent:EIP", "DateTimeOfTransaction:TS",
               "EnteredBy:XCN*", "VerifiedBy:XCN*", "OrderingProvider:XCN*",
               "EnterersLocation:PL", "CallBackPhoneNumber:XTN*", "OrderEffectiveDateTime:TS",
               "OrderControlCodeReason:CWE", "EnteringOrganization:CWE",
               "EnteringDevice:CWE", "ActionBy:XCN*", "AdvancedBeneficiaryNoticeCode:CWE",
               "OrderingFacilityName:XON*", "OrderingFacilityAddress:XAD*",
               "OrderingFacilityPhoneNumber:XTN*", "OrderingProviderAddress:XAD*",
               "OrderStatusModifier:CWE", "AdvancedBeneficiaryNoticeOverrideReason:CWE",
               "FillersExpectedAvailabilityDateTime:TS", "ConfidentialityCode:CWE",
               "OrderType:CWE", "EntererAuthorizationMode:CWE",
               "ParentUniversalServiceIdentifier:CWE"});
      segment("TQ1", "Timing/quantity",
              {"SetId:SI", "Quantity:CQ", "RepeatPattern:RPT*", "ExplicitTime:TM*",
               "RelativeTimeAndUnits:CQ*", "ServiceDuration:CQ", "StartDateTime:TS",
               "EndDateTime:TS", "Priority:CWE*", "ConditionText:TX", "TextInstruction:TX",
               "Conjunction:ID", "OccurrenceDuration:CQ", "TotalOccurrences:NM"});
      segment("TQ2", "Timing/quantity relationship",
              {"SetId:SI", "SequenceResultsFlag:ID", "RelatedPlacerNumber:EI*",
               "RelatedFillerNumber:EI*", "RelatedPlacerGroupNumber:EI*",
               "SequenceConditionCode:ID", "CyclicEntryExitIndicator:ID",
               "SequenceConditionTimeInterval:CQ", "CyclicGroupMaximumNumberOfRepeats:NM",
               "SpecialServiceRequestRelationship:ID"});
      // Field 4, the service, is the one required here; the two order numbers may be empty, as the
      // order can be named in ORC instead. The result status is field 25 and the time of its
      // change 22, the positions the ObservationRequest table reads.
      segment("OBR", "Observation request",
              {"SetId:SI", "PlacerOrderNumber:EI", "FillerOrderNumber:EI",
               "UniversalServiceIdentifier:CWE", "Priority:ID", "RequestedDateTime:TS",
               "ObservationDateTime:TS", "ObservationEndDateTime:TS",
               "CollectionVolume:CQ", "CollectorIdentifier:XCN*", "SpecimenActionCode:ID",
               "DangerCode:CWE", "RelevantClinicalInformation:ST",
               "SpecimenReceivedDateTime:TS", "SpecimenSource:SPS", "OrderingProvider:XCN*",
               "OrderCallbackPhoneNumber:XTN*", "PlacerField1:ST", "PlacerField2:ST",
               "FillerField1:ST", "FillerField2:ST", "ResultsRptStatusChngDateTime:TS",
               "ChargeToPractice:MOC", "DiagnosticServSectId:ID", "ResultStatus:ID",
               "ParentResult:ST", "QuantityTiming:TQ*", "ResultCopiesTo:XCN*",
               "Parent:EIP", "TransportationMode:ID", "ReasonForStudy:CWE*",
               "PrincipalResultInterpreter:ST", "AssistantResultInterpreter:ST*",
               "Technician:ST*", "Transcriptionist:ST*", "ScheduledDateTime:TS",
               "NumberOfSampleContainers:NM", "TransportLogisticsOfCollectedSample:CWE*",
               "CollectorsComment:CWE*", "TransportArrangementResponsibility:CWE",
               "TransportArranged:ID", "EscortRequired:ID",
               "PlannedPatientTransportComment:CWE*", "ProcedureCode:CWE",
               "ProcedureCodeModifier:CWE*", "PlacerSupplementalServiceInformation:CWE*",
               "FillerSupplementalServiceInformation:CWE*",
               "MedicallyNecessaryDuplicateProcedureReason:CWE", "ResultHandling:IS",
               "ParentUniversalServiceIdentifier:CWE"});
      // The comment is a repeating field of formatted text, for notes of several lines. The
      // segment parses all its repeats, while the Comment column of the Note table is mapped to
      // the first.
      segment("NTE", "Notes and comments",
              {"SetId:SI", "SourceOfComment:ID", "Comment:FT*", "CommentType:CWE"});
      segment("SPM", "Specimen",
              {"SetId:SI", "SpecimenId:EIP", "SpecimenParentIds:EIP*", "SpecimenType:CWE",
               "SpecimenTypeModifier:CWE*", "SpecimenAdditives:CWE*",
               "SpecimenCollectionMethod:CWE", "SpecimenSourceSite:CWE",
               "SpecimenSourceSiteModifier:CWE*", "SpecimenCollectionSite:CWE",
               "SpecimenRole:CWE*", "SpecimenCollectionAmount:CQ", "GroupedSpecimenCount:NM",
               "SpecimenDescription:ST*", "SpecimenHandlingCode:CWE*",
               "SpecimenRiskCode:CWE*", "SpecimenCollectionDateTime:DR",
               "SpecimenReceivedDateTime:TS", "SpecimenExpirationDateTime:TS",
               "SpecimenAvailability:ID", "SpecimenRejectReason:CWE*",
               "SpecimenQuality:CWE", "SpecimenAppropriateness:CWE",
               "SpecimenCondition:CWE*", "SpecimenCurrentQuantity:CQ",
               "NumberOfSpecimenContainers:NM", "ContainerType:CWE",
               "ContainerCondition:CWE", "SpecimenChildRole:CWE"});
      segment("FT1", "Financial transaction",
              {"SetId:SI", "TransactionId:ST", "TransactionBatchId:ST", "TransactionDate:DR",
               "TransactionPostingDate:TS", "TransactionType:IS", "TransactionCode:CWE",
               "TransactionDescription:ST", "TransactionDescriptionAlt:ST",
               "TransactionQuantity:NM", "TransactionAmountExtended:CP",
               "TransactionAmountUnit:CP", "DepartmentCode:CWE", "InsurancePlanId:CWE",
               "InsuranceAmount:CP", "AssignedPatientLocation:PL", "FeeSchedule:IS",
               "PatientType:IS", "DiagnosisCode:CWE*", "PerformedByCode:XCN*",
               "OrderedByCode:XCN*", "UnitCost:CP", "FillerOrderNumber:EI",
               "EnteredByCode:XCN*", "ProcedureCode:CWE", "ProcedureCodeModifier:CWE*",
               "AdvancedBeneficiaryNoticeCode:CWE",
               "MedicallyNecessaryDuplicateProcedureReason:CWE", "NdcCode:CWE",
               "PaymentReferenceId:CX", "TransactionReferenceKey:SI*"});
      segment("TXA", "Transcription document header",
              {"SetId:SI", "DocumentType:IS", "DocumentContentPresentation:ID",
               "ActivityDateTime:TS", "PrimaryActivityProviderCodeName:XCN*",
               "OriginationDateTime:TS", "TranscriptionDateTime:TS", "EditDateTime:TS*",
               "OriginatorCodeName:XCN*", "AssignedDocumentAuthenticator:XCN*",
               "TranscriptionistCodeName:XCN*", "UniqueDocumentNumber:EI",
               "ParentDocumentNumber:EI", "PlacerOrderNumber:EI*", "FillerOrderNumber:EI",
               "UniqueDocumentFileName:ST", "DocumentCompletionStatus:ID",
               "DocumentConfidentialityStatus:ID", "DocumentAvailabilityStatus:ID",
               "DocumentStorageStatus:ID", "DocumentChangeReason:ST",
               "AuthenticationPersonTimeStamp:PPN*", "DistributedCopies:XCN*"});
      segment("RXA", "Pharmacy/treatment administration",
              {"GiveSubIdCounter:NM", "AdministrationSubIdCounter:NM",
               "DateTimeStartOfAdministration:TS", "DateTimeEndOfAdministration:TS",
               "AdministeredCode:CWE", "AdministeredAmount:NM", "AdministeredUnits:CWE",
               "AdministeredDosageForm:CWE", "AdministrationNotes:CWE*",
               "AdministeringProvider:XCN*", "AdministeredAtLocation:LA2",
               "AdministeredPer:ST", "AdministeredStrength:NM",
               "AdministeredStrengthUnits:CWE", "SubstanceLotNumber:ST*",
               "SubstanceExpirationDate:TS*", "SubstanceManufacturerName:CWE*",
               "SubstanceTreatmentRefusalReason:CWE*", "Indication:CWE*",
               "CompletionStatus:ID", "ActionCode:ID", "SystemEntryDateTime:TS",
               "AdministeredDrugStrengthVolume:NM", "AdministeredDrugStrengthVolumeUnits:CWE",
               "AdministeredBarcodeIdentifier:CWE", "PharmacyOrderType:ID"});
      segment("RXR", "Pharmacy/treatment route",
              {"Route:CWE", "AdministrationSite:CWE", "AdministrationDevice:CWE",
               "AdministrationMethod:CWE", "RoutingInstruction:CWE",
               "AdministrationSiteModifier:CWE"});
      segment("SCH", "Scheduling activity information",
              {"PlacerAppointmentId:EI", "FillerAppointmentId:EI", "OccurrenceNumber:NM",
               "PlacerGroupNumber:EI", "ScheduleId:CWE", "EventReason:CWE",
               "AppointmentReason:CWE", "AppointmentType:CWE", "AppointmentDuration:NM",
               "AppointmentDurationUnits:CWE", "AppointmentTimingQuantity:TQ*",
               "PlacerContactPerson:XCN*", "PlacerContactPhoneNumber:XTN",
               "PlacerContactAddress:XAD*", "PlacerContactLocation:PL",
               "FillerContactPerson:XCN*", "FillerContactPhoneNumber:XTN",
               "FillerContactAddress:XAD*", "FillerContactLocation:PL",
               "EnteredByPerson:XCN*", "EnteredByPhoneNumber:XTN*",
               "EnteredByLocation:PL", "ParentPlacerAppointmentId:EI",
               "ParentFillerAppointmentId:EI", "FillerStatusCode:CWE",
               "PlacerOrderNumber:EI*", "FillerOrderNumber:EI*"});
      segment("RGS", "Resource group",
              {"SetId:SI", "SegmentActionCode:ID", "ResourceGroupId:CWE"});
      segment("AIS", "Appointment information - service",
              {"SetId:SI", "SegmentActionCode:ID", "UniversalServiceIdentifier:CWE",
               "StartDateTime:TS", "StartDateTimeOffset:NM", "StartDateTimeOffsetUnits:CWE",
               "Duration:NM", "DurationUnits:CWE", "AllowSubstitutionCode:IS",
               "FillerStatusCode:CWE", "PlacerSupplementalServiceInformation:CWE*",
               "FillerSupplementalServiceInformation:CWE*"});
      segment("AIG", "Appointment information - general resource",
              {"SetId:SI", "SegmentActionCode:ID", "ResourceId:CWE", "ResourceType:CWE",
               "ResourceGroup:CWE*", "ResourceQuantity:NM", "ResourceQuantityUnits:CWE",
               "StartDateTime:TS", "StartDateTimeOffset:NM", "StartDateTimeOffsetUnits:CWE",
               "Duration:NM", "DurationUnits:CWE", "AllowSubstitutionCode:IS",
               "FillerStatusCode:CWE"});
      segment("AIL", "Appointment information - location resource",
              {"SetId:SI", "SegmentActionCode:ID", "LocationResourceId:PL*",
               "LocationTypeAil:CWE", "LocationGroup:CWE", "StartDateTime:TS",
               "StartDateTimeOffset:NM", "StartDateTimeOffsetUnits:CWE", "Duration:NM",
               "DurationUnits:CWE", "AllowSubstitutionCode:IS", "FillerStatusCode:CWE"});
      segment("AIP", "Appointment information - personnel resource",
              {"SetId:SI", "SegmentActionCode:ID", "PersonnelResourceId:XCN*",
               "ResourceType:CWE", "ResourceGroup:CWE", "StartDateTime:TS",
               "StartDateTimeOffset:NM", "StartDateTimeOffsetUnits:CWE", "Duration:NM",
               "DurationUnits:CWE", "AllowSubstitutionCode:IS", "FillerStatusCode:CWE"});
      segment("MSA", "Message acknowledgment",
              {"AcknowledgmentCode:ID", "MessageControlId:ST", "TextMessage:ST",
               "ExpectedSequenceNumber:NM", "DelayedAcknowledgmentType:ID",
               "ErrorCondition:CWE"});
      // Field 1 is the older form of the error location and field 2 the newer one; both are kept
      // so that messages of either style parse. The Error table reads its position columns from
      // field 2, so a location sent in field 1 alone is parsed but leaves those columns empty.
      segment("ERR", "Error",
              {"ErrorCodeAndLocation:ELD*", "ErrorLocation:ERL*", "Hl7ErrorCode:CWE",
               "Severity:ID", "ApplicationErrorCode:CWE", "ApplicationErrorParameter:ST*",
               "DiagnosticInformation:TX", "UserMessage:TX", "InformPersonIndicator:IS*",
               "OverrideType:CWE", "OverrideReasonCode:CWE*", "HelpDeskContactPoint:XTN*"});
   }

   // Fields the standard (version 2.5.1) marks required (R), as "SEG-n": a message without
   // one of them fails, naming the segment and the field. Fields it requires only in some
   // conditions (OBX-2 when OBX-5 has a value) stay optional.
   void requireFields()
   {
      // Each entry is a segment name of exactly three characters, a hyphen and a field number
      // counted from 1; the loop below cuts at those fixed places. An entry makes the field
      // required wherever its segment occurs, in every message that uses it, and does not make the
      // segment itself required. That is decided by the brackets in the message grammars.
      static const char* const Required[] = {
          "MSH-1", "MSH-2", "MSH-7", "MSH-9", "MSH-10", "MSH-11", "MSH-12",
          "SFT-1", "SFT-2", "SFT-3", "SFT-4", "EVN-2", "PID-3", "PID-5",
          "ROL-2", "ROL-3", "ROL-4", "NK1-1", "PV1-2", "MRG-1", "DB1-1",
          "OBX-3", "OBX-11", "AL1-1", "AL1-3", "IAM-1", "DG1-1", "PR1-1", "PR1-3",
          "GT1-1", "GT1-3", "IN1-1", "IN1-2", "IN1-3", "IN3-1",
          "ORC-1", "OBR-4", "SPM-4", "FT1-4", "FT1-6", "FT1-7",
          "TXA-2", "TXA-12", "TXA-17", "RXA-1", "RXA-2", "RXA-3", "RXA-4", "RXA-5", "RXA-6",
          "RXR-1", "RGS-1", "AIS-1", "AIS-3", "AIG-1", "AIL-1", "AIP-1",
          "MSA-1", "MSA-2", "ERR-3", "ERR-4"};
      for (const char* Field : Required)
      {
         const std::string Text = Field;
         // "OBR-4" gives the segment "OBR" and the number 4, which becomes index 3; "MSH-10" gives
         // "MSH" and index 9. A segment that was not built makes seg() throw, and text that is not
         // a number makes stoul() throw, so a mistyped entry ends the build. Number 0 must not be
         // used, as the subtraction would wrap around.
         seg(Text.substr(0, 3).c_str())
             ->setFieldIsRequired(static_cast<unsigned>(std::stoul(Text.substr(4))) - 1, true);
      }
   }

   // A table of one segment; each column maps "Column:Field.Component.SubComponent", the
   // positions counted from 1 as HL7 numbers them (MSH-1 is the field separator); "#" after
   // the path makes an integer column, "%" a number column (for a field of type NM).
   void table(const char* Segment, const char* Name, const char* Description,
              const Fields& Columns)
   {
      // The new table is filled at once, one column for each spec, in the order given. The order
      // of the specs is the order of the columns, so new ones are best put where they do not move
      // the others.
      VXMtableDefinitionInternal* pTable = Engine.table(Engine.addTable());
      pTable->setTableName(Name);
      pTable->setDescription(Description);
      for (const char* Spec : Columns)
         column(pTable, Spec);
      // A null Segment marks a table that is not looked up by segment. It is still in the engine,
      // and the caller has to fetch it by its index right after this call.
      if (Segment)
         Tables[Segment] = pTable;
   }

   // Adds one column and points it at a place in the segment. "AmountExtended:11.1.1%" becomes a
   // double column at field index 10, component index 0, sub-component index 0; "SetId:1#" an
   // integer column at field index 0. The number of parts in the path is the depth of the address,
   // and it has to match the type of the field: one part for a plain value, more for a composite.
   static void column(VXMtableDefinitionInternal* pTable, const char* Spec)
   {
      std::string Text = Spec;
      const size_t Colon = Text.find(':');
      const std::string Name = Text.substr(0, Colon);
      // The path must not be empty, because its last character is examined next. A spec without a
      // colon would make Colon + 1 wrap to 0, and the whole text would then be taken for the path,
      // on whose letters stoul() throws.
      std::string Path = Text.substr(Colon + 1);
      VXMdataType Type = VXMstringType;
      // The suffix is the only source of the column's type; the field's own type is not consulted.
      // A column without one is a string column. Since number fields are doubles here and set IDs
      // integers, "%" goes with NM and "#" with SI.
      if (Path.back() == '#')
      {
         Type = VXMintegerType;
         Path.pop_back();
      }
      else if (Path.back() == '%')
      {
         Type = VXMdoubleType;
         Path.pop_back();
      }
      pTable->addColumn(Name.c_str(), Type, npos);
      // The column just added is the last one, hence countOfColumn() - 1, and its mapping is taken
      // from map set 0, the one that this builder fills. The address can be fetched only after
      // addColumn(), once the item for the new column exists.
      VXMmessageNodeAddress& Address =
          pTable->mapSet(0).mapItem(pTable->countOfColumn() - 1).nodeAddress();
      // Emptied first, so that the levels set below are the whole address and nothing deeper is
      // left from before.
      Address.clear();
      unsigned Level = 0;
      size_t Start = 0;
      // Takes the numbers between the dots one by one. For "3.4.1" the pieces start at 0, 2 and 4
      // and set level 0 to index 2, level 1 to index 3 and level 2 to index 0. After the last
      // piece Dot is the length of the path, so Start passes it and the loop ends. A path ending
      // in a dot would yield an empty piece, on which stoul() throws.
      while (Start <= Path.size())
      {
         size_t Dot = Path.find('.', Start);
         if (Dot == std::string::npos)
            Dot = Path.size();
         const unsigned Position = static_cast<unsigned>(std::stoul(Path.substr(Start, Dot - Start)));
         // HL7 counts from 1 and the engine from 0. The last argument is the repeat, fixed at the
         // first one on each level, so a column of a repeating field shows its first repeat:
         // PatientId in the Patient table is the first identifier of PID-3.
         Address.setNodeAndRepeatIndex(Level, Position - 1, 0);
         ++Level;
         Start = Dot + 1;
      }
   }

   // Defines the tables that parsed messages are written to. It must run before the first message
   // is built, since mirror() looks the tables up by segment. The positions are those of the lists
   // in buildSegments(), and nothing checks the one against the other. A field that moves there
   // has to be renumbered here as well.
   void buildTables()
   {
      // Shows the two kinds of path. Sending application is an HD, so its first component must be
      // named, 3.1; the control ID is a plain string, and 10 is enough. CharacterSet repeats, and
      // its column takes the first value.
      table("MSH", "MessageHeader", "One row per message: who sent it, what and when",
            {"SendingApplication:3.1", "SendingFacility:4.1", "ReceivingApplication:5.1",
             "ReceivingFacility:6.1", "DateTimeOfMessage:7.1", "MessageCode:9.1",
             "TriggerEvent:9.2", "MessageStructure:9.3", "MessageControlId:10",
             "ProcessingId:11.1", "VersionId:12.1", "CharacterSet:18"});
      table("EVN", "Event", "The trigger event",
            {"EventTypeCode:1", "RecordedDateTime:2.1", "EventReasonCode:4",
             "OperatorId:5.1", "OperatorFamilyName:5.2.1", "EventOccurred:6.1"});
      // PatientId and AssigningAuthority come from the first identifier only; the others are found
      // in the table defined next. The date of birth is a string column, because it is the text
      // component of a time stamp. Race and ethnic group repeat in the segment and are likewise
      // shown by their first entry.
      table("PID", "Patient", "Patient identification and demographics",
            {"SetId:1#", "PatientId:3.1", "AssigningAuthority:3.4.1", "FamilyName:5.1.1",
             "GivenName:5.2", "MiddleName:5.3", "DateOfBirth:7.1", "Sex:8", "Race:10.1",
             "Street:11.1.1", "City:11.3", "State:11.4", "ZipCode:11.5", "Country:11.6",
             "HomePhoneAreaCode:13.6", "HomePhoneNumber:13.7", "PrimaryLanguage:15.1",
             "MaritalStatus:16.1", "AccountNumber:18.1", "EthnicGroup:22.1",
             "DeathIndicator:30"});
      // These paths start inside one repeat of PID-3 and not at the segment, because mirror()
      // binds the table to that field. The assigning authority is therefore 4.1 here, where the
      // Patient table writes 3.4.1. A patient with the identifiers "7" and "8" gets two rows. No
      // segment name is given, so that PID keeps the Patient table.
      table(nullptr, "PatientIdentifier", "One row per identifier of the patient (PID-3)",
            {"IdNumber:1", "AssigningAuthority:4.1", "IdentifierTypeCode:5"});
      // Picks up the table just added as the last one in the engine, so no other table() call may
      // come between the two statements. mirror() adds the identifier rows for PID only once this
      // pointer is set.
      IdentifierTable = Engine.table(Engine.countOfTable() - 1);
      table("PD1", "PatientAdditionalDemographic", "Primary facility and care provider",
            {"PrimaryFacility:3.1", "PrimaryCareProviderId:4.1",
             "PrimaryCareProviderFamilyName:4.2.1", "PrimaryCareProviderGivenName:4.3"});
      table("NK1", "NextOfKin", "Next of kin and associated parties",
            {"SetId:1#", "FamilyName:2.1.1", "GivenName:2.2", "Relationship:3.1",
             "RelationshipText:3.2", "Street:4.1.1", "City:4.3", "PhoneAreaCode:5.6",
             "PhoneNumber:5.7", "ContactRole:7.1"});
      table("PV1", "Visit", "The patient's visit",
            {"SetId:1#", "PatientClass:2", "PointOfCare:3.1", "Room:3.2", "Bed:3.3",
             "Facility:3.4.1", "AdmissionType:4", "AttendingDoctorId:7.1",
             "AttendingDoctorFamilyName:7.2.1", "AttendingDoctorGivenName:7.3",
             "HospitalService:10", "AdmitSource:14", "PatientType:18", "VisitNumber:19.1",
             "FinancialClass:20.1", "DischargeDisposition:36", "AdmitDateTime:44.1",
             "DischargeDateTime:45.1"});
      table("PV2", "VisitAdditional", "Additional visit information",
            {"AccommodationCode:2.1", "AdmitReason:3.1", "AdmitReasonText:3.2",
             "ExpectedDischargeDateTime:9.1", "VisitDescription:12"});
      // The first six components of the value have columns of their own, all strings. That covers
      // a structured numeric such as ">^100", with the comparator in Value and the number in
      // Value2, as well as the five parts of encapsulated data. Components 7 to 22 of a coded
      // value are parsed but have no column.
      table("OBX", "Observation", "One row per observation or result",
            {"SetId:1#", "ValueType:2", "ObservationId:3.1", "ObservationText:3.2",
             "CodingSystem:3.3", "ObservationSubId:4", "Value:5.1", "Value2:5.2", "Value3:5.3", "Value4:5.4",
             "Value5:5.5", "Value6:5.6", "Units:6.1",
             "ReferenceRange:7", "AbnormalFlags:8", "ResultStatus:11",
             "ObservationDateTime:14.1", "ResponsibleObserverId:16.1"});
      table("AL1", "Allergy", "One row per allergy",
            {"SetId:1#", "AllergenType:2.1", "AllergenCode:3.1", "AllergenText:3.2",
             "AllergenCodingSystem:3.3", "Severity:4.1", "Reaction:5"});
      table("DG1", "Diagnosis", "One row per diagnosis",
            {"SetId:1#", "CodingMethod:2", "DiagnosisCode:3.1", "DiagnosisText:3.2",
             "CodingSystem:3.3", "DiagnosisDateTime:5.1", "DiagnosisType:6"});
      table("IN1", "Insurance", "One row per insurance plan",
            {"SetId:1#", "PlanId:2.1", "CompanyId:3.1", "CompanyName:4.1",
             "GroupNumber:8", "PlanEffectiveDate:12", "PlanExpirationDate:13", "PlanType:15",
             "InsuredFamilyName:16.1.1", "InsuredGivenName:16.2", "InsuredRelationship:17.1",
             "PolicyNumber:36"});
      table("ORC", "CommonOrder", "The order control of one order",
            {"OrderControl:1", "PlacerOrderNumber:2.1", "FillerOrderNumber:3.1",
             "PlacerGroupNumber:4.1", "OrderStatus:5", "DateTimeOfTransaction:9.1",
             "OrderingProviderId:12.1", "OrderingProviderFamilyName:12.2.1",
             "OrderingProviderGivenName:12.3"});
      table("OBR", "ObservationRequest", "One row per ordered test or procedure",
            {"SetId:1#", "PlacerOrderNumber:2.1", "FillerOrderNumber:3.1",
             "ServiceId:4.1", "ServiceText:4.2", "ServiceCodingSystem:4.3",
             "ObservationDateTime:7.1", "SpecimenReceivedDateTime:14.1",
             "OrderingProviderId:16.1", "OrderingProviderFamilyName:16.2.1",
             "ResultStatusChangeDateTime:22.1", "DiagnosticServiceSection:24",
             "ResultStatus:25"});
      table("NTE", "Note", "One row per note or comment",
            {"SetId:1#", "SourceOfComment:2", "Comment:3", "CommentType:4.1"});
      // The start and end of the appointment come from the timing field, SCH-11: component 4 or 5
      // of TQ, then the text of the time stamp, hence three numbers. The duration is the separate
      // field 9, a number column, with its unit in field 10.
      table("SCH", "Schedule", "The appointment being booked",
            {"PlacerAppointmentId:1.1", "FillerAppointmentId:2.1", "EventReason:6.1",
             "AppointmentReason:7.1", "AppointmentReasonText:7.2", "AppointmentType:8.1",
             "AppointmentDuration:9%", "AppointmentDurationUnits:10.1",
             "StartDateTime:11.4.1", "EndDateTime:11.5.1", "PlacerContactId:12.1",
             "EnteredById:20.1", "FillerStatusCode:25.1"});
      table("RGS", "ResourceGroup", "One row per resource group",
            {"SetId:1#", "SegmentActionCode:2", "ResourceGroupId:3.1"});
      table("AIS", "ServiceResource", "A service of the appointment",
            {"SetId:1#", "SegmentActionCode:2", "ServiceId:3.1", "ServiceText:3.2",
             "StartDateTime:4.1", "Duration:7%", "DurationUnits:8.1"});
      table("AIG", "GeneralResource", "A general resource of the appointment",
            {"SetId:1#", "SegmentActionCode:2", "ResourceId:3.1", "ResourceText:3.2",
             "ResourceType:4.1", "StartDateTime:8.1", "Duration:11%"});
      table("AIL", "LocationResource", "A location of the appointment",
            {"SetId:1#", "SegmentActionCode:2", "PointOfCare:3.1", "Room:3.2",
             "LocationType:4.1", "StartDateTime:6.1", "Duration:9%", "DurationUnits:10.1"});
      table("AIP", "PersonnelResource", "A person taking part in the appointment",
            {"SetId:1#", "SegmentActionCode:2", "PersonnelId:3.1", "FamilyName:3.2.1",
             "GivenName:3.3", "ResourceType:4.1", "StartDateTime:6.1", "Duration:9%",
             "DurationUnits:10.1"});
      table("SFT", "Software", "The software that sent the message",
            {"VendorOrganization:1.1", "Version:2", "ProductName:3", "BinaryId:4",
             "InstallDate:6.1"});
      table("ROL", "Role", "One row per person taking part in a role",
            {"RoleInstanceId:1.1", "ActionCode:2", "Role:3.1", "RoleText:3.2",
             "PersonId:4.1", "PersonFamilyName:4.2.1", "PersonGivenName:4.3",
             "BeginDateTime:5.1", "EndDateTime:6.1"});
      table("MRG", "Merge", "The patient identifiers being merged away",
            {"PriorPatientId:1.1", "PriorAssigningAuthority:1.4.1", "PriorAccountNumber:3.1",
             "PriorVisitNumber:5.1", "PriorFamilyName:7.1.1", "PriorGivenName:7.2"});
      table("DB1", "Disability", "One row per disability",
            {"SetId:1#", "DisabledPersonCode:2", "DisabledIndicator:4",
             "StartDate:5", "EndDate:6"});
      table("IAM", "AdverseReaction", "One row per allergy or adverse reaction",
            {"SetId:1#", "AllergenType:2.1", "AllergenCode:3.1", "AllergenText:3.2",
             "Severity:4.1", "Reaction:5", "ActionCode:6.1", "UniqueIdentifier:7.1",
             "OnsetDate:11", "ClinicalStatus:17.1"});
      table("DRG", "DiagnosisRelatedGroup", "The diagnosis related group",
            {"Drg:1.1", "DrgText:1.2", "AssignedDateTime:2.1", "ApprovalIndicator:3"});
      table("PR1", "Procedure", "One row per procedure",
            {"SetId:1#", "CodingMethod:2", "ProcedureCode:3.1", "ProcedureText:3.2",
             "CodingSystem:3.3", "ProcedureDateTime:5.1", "FunctionalType:6",
             "Minutes:7%", "SurgeonId:11.1", "SurgeonFamilyName:11.2.1"});
      // HomePhone is the first component of the phone number, the number as one text, where the
      // tables for PID and NK1 take the area code and the local number from components 6 and 7. A
      // sender that fills just the separate parts leaves this column empty.
      table("GT1", "Guarantor", "One row per guarantor",
            {"SetId:1#", "GuarantorNumber:2.1", "FamilyName:3.1.1", "GivenName:3.2",
             "Street:5.1.1", "City:5.3", "State:5.4", "ZipCode:5.5", "HomePhone:6.1",
             "DateOfBirth:8.1", "Sex:9", "GuarantorType:10", "Relationship:11.1",
             "EmployerName:16.1.1"});
      table("IN2", "InsuranceAdditional", "Additional insurance information",
            {"InsuredsEmployeeId:1.1", "InsuredsSocialSecurityNumber:2",
             "MedicareHealthInsCardNumber:6", "MedicaidCaseNumber:8", "PayorId:25.1",
             "PayorSubscriberId:26.1", "PatientMemberNumber:61.1"});
      table("IN3", "InsuranceCertification", "One row per insurance certification",
            {"SetId:1#", "CertificationNumber:2.1", "CertificationRequired:4",
             "CertificationBeginDate:9", "CertificationEndDate:10"});
      table("ACC", "Accident", "The accident that caused the visit",
            {"AccidentDateTime:1.1", "AccidentCode:2.1", "AccidentLocation:3",
             "AutoAccidentState:4.1", "JobRelated:5"});
      // Quantity is the number inside a CQ, hence 2.1 with "%" for a double. RepeatPattern goes
      // one level deeper, because the first component of an RPT is itself a coded value whose code
      // is its first part.
      table("TQ1", "Timing", "One row per timing of an order",
            {"SetId:1#", "Quantity:2.1%", "RepeatPattern:3.1.1", "StartDateTime:7.1",
             "EndDateTime:8.1", "Priority:9.1", "TextInstruction:11"});
      table("TQ2", "TimingRelationship", "One row per relation between timings",
            {"SetId:1#", "SequenceResultsFlag:2", "RelatedPlacerNumber:3.1",
             "RelatedFillerNumber:4.1", "SequenceConditionCode:6"});
      // The collection period in SPM-17 is a DR, whose start and end are plain values, so 17.1 and
      // 17.2 reach them directly. The specimen ID takes three numbers, since an EIP holds two EI
      // values.
      table("SPM", "Specimen", "One row per specimen",
            {"SetId:1#", "SpecimenId:2.1.1", "SpecimenType:4.1", "SpecimenTypeText:4.2",
             "CollectionMethod:7.1", "SourceSite:8.1", "CollectionAmount:12.1%",
             "CollectionStart:17.1", "CollectionEnd:17.2", "ReceivedDateTime:18.1",
             "Availability:20", "RejectReason:21.1"});
      // Amounts take three numbers, as in 11.1.1: the CP field, its price and the quantity of that
      // price. The currency beside it has no column. TransactionDate is a range in the segment,
      // and the column shows its start.
      table("FT1", "FinancialTransaction", "One row per charge, payment or adjustment",
            {"SetId:1#", "TransactionId:2", "TransactionBatchId:3",
             "TransactionDate:4.1", "PostingDate:5.1", "TransactionType:6",
             "TransactionCode:7.1", "TransactionText:7.2", "Quantity:10%",
             "AmountExtended:11.1.1%", "AmountUnit:12.1.1%", "DepartmentCode:13.1",
             "PatientLocation:16.1", "DiagnosisCode:19.1", "PerformedById:20.1",
             "OrderedById:21.1", "ProcedureCode:25.1"});
      table("TXA", "Document", "The document being transmitted",
            {"SetId:1#", "DocumentType:2", "ContentPresentation:3", "ActivityDateTime:4.1",
             "ProviderId:5.1", "ProviderFamilyName:5.2.1", "OriginationDateTime:6.1",
             "UniqueDocumentNumber:12.1", "ParentDocumentNumber:13.1",
             "PlacerOrderNumber:14.1", "FillerOrderNumber:15.1", "CompletionStatus:17",
             "ConfidentialityStatus:18", "AvailabilityStatus:19"});
      table("RXA", "Administration", "One row per administered substance",
            {"GiveSubIdCounter:1%", "AdministrationSubIdCounter:2%", "StartDateTime:3.1",
             "EndDateTime:4.1", "AdministeredCode:5.1", "AdministeredText:5.2",
             "CodingSystem:5.3", "AdministeredAmount:6%", "AdministeredUnits:7.1",
             "AdministeringProviderId:10.1", "LotNumber:15", "ExpirationDate:16.1",
             "Manufacturer:17.1", "ManufacturerText:17.2", "RefusalReason:18.1",
             "CompletionStatus:20", "ActionCode:21"});
      table("RXR", "Route", "The route of an administration",
            {"Route:1.1", "RouteText:1.2", "Site:2.1", "SiteText:2.2"});
      table("MSA", "Acknowledgment", "The acknowledgment of a message",
            {"AcknowledgmentCode:1", "MessageControlId:2", "TextMessage:3"});
      // The position columns read component 1 to 3 of the first location in ERR-2, the last two as
      // numbers. An error that reports several locations still gives one row, with the first of
      // them.
      table("ERR", "Error", "One row per reported error",
            {"SegmentId:2.1", "SegmentSequence:2.2%", "FieldPosition:2.3%", "ErrorCode:3.1",
             "ErrorText:3.2", "Severity:4", "DiagnosticInformation:7", "UserMessage:8"});
   }

   // Message grammar helpers: a segment or group below Parent.
   static VXMmessageGrammar* add(VXMmessageGrammar* pParent, VXMsegmentGrammar* pSegment,
                                 bool Optional, bool Repeating)
   {
      // The builder relies on npos placing the node after those already below the parent, so the
      // order of the calls is the order in which the segments are expected in the message. The
      // flags are set afterwards on the node that comes back.
      VXMmessageGrammar* pItem = pParent->insertSegmentNode(pSegment, npos);
      pItem->setIsOptional(Optional);
      pItem->setIsRepeating(Repeating);
      return pItem;
   }
   // Adds a named group and returns it, so that the caller can put segments or further groups
   // below it. Optional comes before Repeating, as in add(); both are bool, so the compiler does
   // not notice when they are swapped. The position among the parent's other children is fixed at
   // the time of this call, even if the group is filled later.
   static VXMmessageGrammar* group(VXMmessageGrammar* pParent, const char* Name, bool Optional,
                                   bool Repeating)
   {
      VXMmessageGrammar* pItem = pParent->insertGroup(Name, npos);
      pItem->setIsOptional(Optional);
      pItem->setIsRepeating(Repeating);
      return pItem;
   }

   // The table grammar mirrors the message grammar: a group node per group, a table node per
   // segment, and the patient identifiers once more for each repeat of PID-3.
   void mirror(VXMtableGrammarInternal& Node, VXMmessageGrammar* pItem)
   {
      // Walks the children in order and calls itself for groups, so the table grammar gets the
      // same nesting. The recursion ends at segments, which have no children of their own. It
      // reads the message grammar as it stands, so the grammar must be complete by then.
      for (unsigned i = 0; i < pItem->countOfSubGrammar(); ++i)
      {
         VXMmessageGrammar* pChild = pItem->subGrammar(i);
         // Appended at the node's own count and not at i, because the two sides can drift apart:
         // each PID adds two table nodes. In an ADT_A01 the segments MSH, SFT, EVN and PID have
         // indexes 0 to 3 on both sides; the identifier table then takes 4, and PD1, child 4 of
         // the message, becomes child 5 of the table grammar.
         Node.addSubGrammarAt(Node.countOfSubGrammar());
         VXMtableGrammarInternal* pNode = Node.subGrammar(Node.countOfSubGrammar() - 1);
         // A child that is not a node is a group. It gets the group's name and its link to the
         // message grammar, but no table, and its content is mirrored one level down.
         if (!pChild->isNode())
         {
            pNode->setName(pChild->grammarName());
            pNode->setMessageGrammar(pChild);
            mirror(*pNode, pChild);
            continue;
         }
         const std::string Segment = pChild->segment()->name().c_str();
         pNode->setIsNode(true);
         // at() throws when the segment has no table, so a segment added to a message grammar
         // needs an entry in buildTables() too. The same table object is used wherever the segment
         // occurs: the NTE nodes below a patient and below an order both refer to the Note table.
         pNode->setTable(Tables.at(Segment));
         pNode->setMessageGrammar(pChild);
         // The identifier table becomes a sibling right after the Patient table and not a child of
         // it, since a segment's table node has no nodes below it here. An ADT_A17, which holds
         // two PID segments, gets such a pair for each of them.
         if (Segment == "PID" && IdentifierTable)
         {
            Node.addSubGrammarAt(Node.countOfSubGrammar());
            VXMtableGrammarInternal* pIds = Node.subGrammar(Node.countOfSubGrammar() - 1);
            pIds->setIsNode(true);
            pIds->setTable(IdentifierTable);
            // Both nodes point to the same PID segment. What tells them apart is the field index
            // set next: 2 is PID-3 counted from 0, so this table takes its rows from the repeats
            // of that field, while the Patient table takes one from the segment.
            pIds->setMessageGrammar(pChild);
            pIds->setMessageGrammarFieldIndex(2);
         }
      }
   }

   // A new message definition identified by MSH-9.1 Code and, when given, MSH-9.2 Trigger;
   // its grammar's root, holding the header and the optional software segments.
   VXMmessageGrammar* start(const char* Name, const char* Description, const char* Code,
                            const char* Trigger)
   {
      // The message is added at the end of the engine's list, in the order in which the build
      // methods run. buildAck() depends on this when it takes the last index for the
      // acknowledgement.
      VXMmessageDefinitionInternal* pMessage = Engine.message(Engine.addMessage());
      pMessage->setName(Name);
      pMessage->setDescription(Description);
      // A segment the definition does not know fails the message: dropping it would lose data.
      pMessage->setIgnoreUnknownSegments(false);
      // The first identifier is added before its parts are set, as it has to exist at index 0. It
      // compares the message code, so that an ORU is not taken for an ADT.
      pMessage->addIdentifier();
      pMessage->setIdentSegment(0, "MSH");
      // The code is put between "^" and "$", the pattern marks for the start and end of the text,
      // so that the whole component is meant and not a part of it. For "ADT" the value is "^ADT$".
      // A code containing pattern characters would need escaping; the ones used here are letters
      // and digits.
      pMessage->setIdentValue(0, (std::string("^") + Code + "$").c_str());
      // MSH-9.1 in zero-based form: level 0 is the field, index 8, and level 1 the component,
      // index 0. The last argument is the repeat, the first one.
      pMessage->identAddress(0).setNodeAndRepeatIndex(0, 8, 0);
      pMessage->identAddress(0).setNodeAndRepeatIndex(1, 0, 0);
      // A null trigger leaves the message with one identifier, so its code alone decides. The
      // acknowledgement uses this: it may carry the trigger of the message it answers, as in
      // ACK^A01, or none at all.
      if (Trigger)
      {
         pMessage->addIdentifier();
         pMessage->setIdentSegment(1, "MSH");
         pMessage->setIdentValue(1, (std::string("^") + Trigger + "$").c_str());
         pMessage->identAddress(1).setNodeAndRepeatIndex(0, 8, 0);
         // Differs from the first identifier in the component index alone: 1 is MSH-9.2, the
         // trigger event. It is what separates ADT^A01 from ADT^A02.
         pMessage->identAddress(1).setNodeAndRepeatIndex(1, 1, 0);
      }
      VXMmessageGrammar* pRoot = &pMessage->messageGrammar();
      // The header leads every message, so it is added here once, followed by the optional
      // software segments. Callers then start with what comes after these, and finish() has to be
      // called with the root that is returned.
      addSegments(pRoot, {"MSH", "[{SFT}]"});
      return pRoot;
   }

   // The message's table grammar, once its message grammar below pRoot is complete.
   void finish(VXMmessageGrammar* pRoot)
   {
      // Reached through the root, so callers need to keep just that one pointer. This must be the
      // last step for a message: mirror() copies the structure once, and a segment added
      // afterwards would be parsed without a table node to receive it. Calling it twice would add
      // the nodes a second time.
      VXMtableGrammarInternal& Root = pRoot->message()->tableGrammar();
      // The root is linked by hand, because mirror() links the children of the node it is given
      // and not the node itself.
      Root.setMessageGrammar(pRoot);
      mirror(Root, pRoot);
   }

   // Optional and repeating as the standard marks them: "SEG" required, "[SEG]" optional,
   // "{SEG}" repeating, "[{SEG}]" both.
   void addSegments(VXMmessageGrammar* pParent, std::initializer_list<const char*> Specs)
   {
      // Peels the marks off from the outside. "[{NK1}]" loses its square brackets and is optional,
      // then its braces and is repeating, and leaves "NK1"; "PV1" has neither and is required
      // once. The brackets must come in this order: "{[NK1]}" would leave "[NK1]", for which seg()
      // throws.
      for (const char* Spec : Specs)
      {
         std::string Text = Spec;
         const bool Optional = Text.front() == '[';
         if (Optional)
            Text = Text.substr(1, Text.size() - 2);
         const bool Repeating = Text.front() == '{';
         if (Repeating)
            Text = Text.substr(1, Text.size() - 2);
         add(pParent, seg(Text.c_str()), Optional, Repeating);
      }
   }

   // The groups that several structures share.
   void insurance(VXMmessageGrammar* pParent, bool WithRoles)
   {
      // Optional and repeating, one round for each insurance plan. IN1 is required inside, so it
      // opens each round, and an IN2 or IN3 belongs to the IN1 before it. The roles are wanted in
      // ADT and DFT messages; the order messages and VXU leave them out.
      VXMmessageGrammar* pInsurance = group(pParent, "INSURANCE", true, true);
      addSegments(pInsurance, {"IN1", "[IN2]", "[{IN3}]"});
      if (WithRoles)
         addSegments(pInsurance, {"[{ROL}]"});
   }
   // One round per procedure, opened by the required PR1, with the roles of that procedure below
   // it. The name is a parameter because a DFT holds this group inside each financial transaction
   // and calls it FINANCIAL_PROCEDURE there.
   void procedure(VXMmessageGrammar* pParent, const char* Name = "PROCEDURE")
   {
      addSegments(group(pParent, Name, true, true), {"PR1", "[{ROL}]"});
   }
   // The group is always optional and repeating, so an order may have no timing or several. A TQ2
   // can follow only a TQ1. The structures give this group different names, such as TIMING and
   // TIMING_QTY, hence the parameter.
   void timing(VXMmessageGrammar* pParent, const char* Name)
   {
      addSegments(group(pParent, Name, true, true), {"TQ1", "[{TQ2}]"});
   }
   // Each round is one OBX with the notes that follow it, so an NTE after a result is stored with
   // that result. With Optional false at least one OBX must be present, which ORU_R30 and MDM_T02
   // ask for; the other callers accept none.
   void observations(VXMmessageGrammar* pParent, const char* Name, bool Optional = true)
   {
      addSegments(group(pParent, Name, Optional, true), {"OBX", "[{NTE}]"});
   }

   // ADT structures of version 2.5.1 (the segments UB1, UB2 and PDA left out).
   void adt(const char* Trigger, const char* Structure, const char* Description)
   {
      // The trigger names and identifies the message, while the structure chooses its segments, as
      // several events share one. A04 becomes a message called ADT_A04 that is built like ADT_A01.
      // The "ADT" passed on is the code for MSH-9.1.
      VXMmessageGrammar* pRoot =
          start(("ADT_" + std::string(Trigger)).c_str(), Description, "ADT", Trigger);
      // Copied into a std::string so that the comparisons below are by text; two const char* would
      // be compared by address. The shapes are close to one another, but not the same: ADT_A09 and
      // ADT_A12 differ only in that the diagnosis repeats in the first and not in the second.
      const std::string Shape = Structure;
      // Four structures share one long sequence, with two deviations handled on the way. ADT_A06
      // has an optional MRG before the next of kin, and ADT_A03 has its observations after the
      // procedures instead of before the allergies. The position of each call matters, since a
      // segment out of place does not fit the grammar.
      if (Shape == "ADT_A01" || Shape == "ADT_A05" || Shape == "ADT_A06" || Shape == "ADT_A03")
      {
         addSegments(pRoot, {"EVN", "PID", "[PD1]", "[{ROL}]"});
         if (Shape == "ADT_A06")
            addSegments(pRoot, {"[MRG]"});
         // The second ROL comes after the visit and is a separate node from the one after PD1.
         // Roles sent after PID belong to the patient and those after PV1 to the visit, and the
         // two keep their own places in the table grammar.
         addSegments(pRoot, {"[{NK1}]", "PV1", "[PV2]", "[{ROL}]", "[{DB1}]"});
         if (Shape != "ADT_A03")
            addSegments(pRoot, {"[{OBX}]"});
         addSegments(pRoot, {"[{AL1}]", "[{DG1}]", "[DRG]"});
         procedure(pRoot);
         // In a discharge the observations follow the procedure groups. This and the test for
         // other shapes above exclude each other, so each structure has exactly one place for OBX
         // outside its groups.
         if (Shape == "ADT_A03")
            addSegments(pRoot, {"[{OBX}]"});
         addSegments(pRoot, {"[{GT1}]"});
         insurance(pRoot, true);
         addSegments(pRoot, {"[ACC]"});
      }
      else if (Shape == "ADT_A02")
         addSegments(pRoot, {"EVN", "PID", "[PD1]", "[{ROL}]", "PV1", "[PV2]", "[{ROL}]",
                             "[{DB1}]", "[{OBX}]"});
      else if (Shape == "ADT_A09")
         addSegments(pRoot, {"EVN", "PID", "[PD1]", "PV1", "[PV2]", "[{DB1}]", "[{OBX}]",
                             "[{DG1}]"});
      else if (Shape == "ADT_A12")
         addSegments(pRoot, {"EVN", "PID", "[PD1]", "PV1", "[PV2]", "[{DB1}]", "[{OBX}]",
                             "[DG1]"});
      else if (Shape == "ADT_A17")
         addSegments(pRoot, {"EVN", "PID", "[PD1]", "PV1", "[PV2]", "[{DB1}]", "[{OBX}]",
                             "PID", "[PD1]", "PV1", "[PV2]", "[{DB1}]", "[{OBX}]"});
      else if (Shape == "ADT_A30")
         addSegments(pRoot, {"EVN", "PID", "[PD1]", "MRG"});
      else if (Shape == "ADT_A39")
      {
         addSegments(pRoot, {"EVN"});
         // The group is required and repeats, and each round needs both PID and MRG. One message
         // can thus merge several patients, each with the identifiers it replaces. The visit is
         // optional, unlike in most of the shapes above.
         addSegments(group(pRoot, "PATIENT", false, true), {"PID", "[PD1]", "MRG", "[PV1]"});
      }
      else if (Shape == "ADT_A60")
         addSegments(pRoot, {"EVN", "PID", "[PV1]", "[PV2]", "[{IAM}]"});
      else
         throw std::runtime_error("no ADT structure " + Shape);
      // Shared by all the branches, so a new shape only has to add its segments. An unknown shape
      // throws before this point, when start() has already added the message to the engine.
      finish(pRoot);
   }

   // The patient of the order messages: PID with its visit, insurance, guarantor and allergies.
   void orderPatient(VXMmessageGrammar* pParent, bool WithNextOfKin)
   {
      // The group is optional as a whole and does not repeat: an order message has at most one
      // patient, and may have none. If any of its segments is sent, PID has to be there. Next of
      // kin are accepted in the laboratory order and not in the general one.
      VXMmessageGrammar* pPatient = group(pParent, "PATIENT", true, false);
      addSegments(pPatient, {"PID", "[PD1]", "[{NTE}]"});
      if (WithNextOfKin)
         addSegments(pPatient, {"[{NK1}]"});
      // A group of its own, although it holds two segments, so that the visit can be left out
      // while PV1 stays required within it. A PV2 without a PV1 therefore does not fit.
      addSegments(group(pPatient, "PATIENT_VISIT", true, false), {"PV1", "[PV2]"});
      insurance(pPatient, false);
      addSegments(pPatient, {"[GT1]", "[{AL1}]"});
   }

   // The message is a patient followed by one or more orders. Each order starts with ORC, and at
   // most one OBR with its notes, diagnoses and results follows in the detail group. Several tests
   // in one message are sent as several orders, each with an ORC of its own.
   void buildOrm()
   {
      VXMmessageGrammar* pRoot = start("ORM_O01", "General order message", "ORM", "O01");
      addSegments(pRoot, {"[{NTE}]"});
      orderPatient(pRoot, false);
      VXMmessageGrammar* pOrder = group(pRoot, "ORDER", false, true);
      addSegments(pOrder, {"ORC"});
      VXMmessageGrammar* pDetail = group(pOrder, "ORDER_DETAIL", true, false);
      addSegments(pDetail, {"OBR", "[{NTE}]", "[{DG1}]"});
      observations(pDetail, "OBSERVATION");
      // Added to the order and not to the detail, and after the detail group was created, so the
      // charges come behind the results and can be sent for an order that has no OBR.
      addSegments(pOrder, {"[{FT1}]"});
      finish(pRoot);
   }

   // Differs from the general order in three places: the patient may have next of kin, the timing
   // stands between ORC and OBR, and specimens hang below the request. The detail group is called
   // OBSERVATION_REQUEST here, and like there it occurs at most once per order.
   void buildOml()
   {
      VXMmessageGrammar* pRoot = start("OML_O21", "Laboratory order", "OML", "O21");
      addSegments(pRoot, {"[{NTE}]"});
      orderPatient(pRoot, true);
      VXMmessageGrammar* pOrder = group(pRoot, "ORDER", false, true);
      addSegments(pOrder, {"ORC"});
      timing(pOrder, "TIMING");
      VXMmessageGrammar* pRequest = group(pOrder, "OBSERVATION_REQUEST", true, false);
      addSegments(pRequest, {"OBR", "[{NTE}]", "[{DG1}]"});
      observations(pRequest, "OBSERVATION");
      // An OBX before the first SPM is a result of the request, one after it an observation about
      // that specimen. The order of the two groups makes the difference, so OBSERVATION has to be
      // added before SPECIMEN.
      addSegments(group(pRequest, "SPECIMEN", true, true), {"SPM", "[{OBX}]"});
      addSegments(pOrder, {"[{FT1}]"});
      finish(pRoot);
   }

   // Nested for reports on several patients: PATIENT_RESULT repeats, and within it so does
   // ORDER_OBSERVATION. The patient part is optional, but each round needs at least one order with
   // an OBR. Two OBR segments in a row are two orders, because OBR occurs once in the group.
   void buildOruR01()
   {
      VXMmessageGrammar* pRoot = start("ORU_R01", "Unsolicited observation results", "ORU", "R01");
      VXMmessageGrammar* pResult = group(pRoot, "PATIENT_RESULT", false, true);
      VXMmessageGrammar* pPatient = group(pResult, "PATIENT", true, false);
      addSegments(pPatient, {"PID", "[PD1]", "[{NTE}]", "[{NK1}]"});
      addSegments(group(pPatient, "VISIT", true, false), {"PV1", "[PV2]"});
      VXMmessageGrammar* pOrder = group(pResult, "ORDER_OBSERVATION", false, true);
      // ORC is optional and OBR required, so results can be reported without order details. The
      // timing group follows OBR and its notes here, where the order messages have it directly
      // after ORC.
      addSegments(pOrder, {"[ORC]", "OBR", "[{NTE}]"});
      timing(pOrder, "TIMING_QTY");
      observations(pOrder, "OBSERVATION");
      addSegments(pOrder, {"[{FT1}]"});
      addSegments(group(pOrder, "SPECIMEN", true, true), {"SPM", "[{OBX}]"});
      finish(pRoot);
   }

   // Flat, for one patient and one order: ORC and OBR stand at the root and do not repeat, and
   // both are required. Observations can appear in two places, as plain OBX segments after the
   // patient and as the OBSERVATION group after the order, and the second needs at least one.
   void buildOruR30()
   {
      VXMmessageGrammar* pRoot =
          start("ORU_R30", "Unsolicited point-of-care observation", "ORU", "R30");
      addSegments(pRoot, {"PID", "[PD1]", "[{OBX}]"});
      addSegments(group(pRoot, "VISIT", true, false), {"PV1", "[PV2]"});
      addSegments(pRoot, {"ORC", "OBR", "[{NTE}]", "[{ROL}]"});
      timing(pRoot, "TIMING_QTY");
      observations(pRoot, "OBSERVATION", false);
      finish(pRoot);
   }

   // One structure for all the scheduling events, so the trigger and the description are the only
   // differences between them. The patient group is optional, for events without one such as a
   // blocked time slot, and repeats for appointments of several patients.
   void siu(const char* Trigger, const char* Description)
   {
      VXMmessageGrammar* pRoot =
          start(("SIU_" + std::string(Trigger)).c_str(), Description, "SIU", Trigger);
      addSegments(pRoot, {"SCH", "[{TQ1}]", "[{NTE}]"});
      addSegments(group(pRoot, "PATIENT", true, true),
                  {"PID", "[PD1]", "[PV1]", "[PV2]", "[{OBX}]", "[{DG1}]"});
      // Required and repeating, with RGS opening each round. A message without a resource group is
      // thus refused, even when it changes nothing about the resources.
      VXMmessageGrammar* pResources = group(pRoot, "RESOURCES", false, true);
      addSegments(pResources, {"RGS"});
      // Group name and leading segment of the four resource kinds. Their order is the order in the
      // message: within one RGS the services come first and the people last. Each kind is optional
      // and repeats, so an RGS may also stand alone.
      const char* Kinds[][2] = {{"SERVICE", "AIS"},
                                {"GENERAL_RESOURCE", "AIG"},
                                {"LOCATION_RESOURCE", "AIL"},
                                {"PERSONNEL_RESOURCE", "AIP"}};
      for (const auto& Kind : Kinds)
      {
         VXMmessageGrammar* pGroup = group(pResources, Kind[0], true, true);
         // The flags are passed directly, as the segment comes from the array: the resource itself
         // is required, and its notes are optional and repeat. They are the same as "AIS" and
         // "[{NTE}]" in the bracket form.
         add(pGroup, seg(Kind[1]), false, false);
         add(pGroup, seg("NTE"), true, true);
      }
      finish(pRoot);
   }

   // A document notification that carries its text. Event, patient and visit are all required,
   // then come the orders the document belongs to, then the TXA that describes it. The content is
   // in the OBX segments at the end, so that group is required; a notice without content does not
   // fit this definition.
   void buildMdm()
   {
      VXMmessageGrammar* pRoot =
          start("MDM_T02", "Original document notification and content", "MDM", "T02");
      addSegments(pRoot, {"EVN", "PID", "PV1"});
      VXMmessageGrammar* pOrder = group(pRoot, "COMMON_ORDER", true, true);
      addSegments(pOrder, {"ORC"});
      timing(pOrder, "TIMING");
      // Added after the timing group, so the expected order is ORC, TQ1, OBR. The three calls on
      // the group cannot be joined into one, because a group stands between the segments.
      addSegments(pOrder, {"OBR", "[{NTE}]"});
      addSegments(pRoot, {"TXA"});
      observations(pRoot, "OBSERVATION", false);
      finish(pRoot);
   }

   // The orders of a financial transaction: the order, its timing, request and results.
   void financialOrder(VXMmessageGrammar* pParent, const char* Prefix)
   {
      // A std::string, so that the names can be joined with "+". An empty prefix gives
      // COMMON_ORDER, TIMING_QUANTITY, ORDER and OBSERVATION; "FINANCIAL_" gives
      // FINANCIAL_COMMON_ORDER and so on. The names keep the two uses in a DFT apart.
      const std::string P = Prefix;
      VXMmessageGrammar* pOrder = group(pParent, (P + "COMMON_ORDER").c_str(), true, true);
      addSegments(pOrder, {"ORC"});
      timing(pOrder, (P + "TIMING_QUANTITY").c_str());
      // The request is in an optional group that does not repeat, so an order may consist of its
      // ORC alone, and the notes need an OBR before them. The observations are a sibling of this
      // group and not below it.
      addSegments(group(pOrder, (P + "ORDER").c_str(), true, false), {"OBR", "[{NTE}]"});
      observations(pOrder, (P + "OBSERVATION").c_str());
   }

   // Orders can appear at two levels: before the transactions, for the message as a whole, and
   // inside each FINANCIAL group, for that one charge. Diagnoses, guarantors and insurance follow
   // at the root and apply to all the charges together.
   void buildDft()
   {
      VXMmessageGrammar* pRoot =
          start("DFT_P03", "Post detail financial transaction", "DFT", "P03");
      addSegments(pRoot, {"EVN", "PID", "[PD1]", "[{ROL}]", "[PV1]", "[PV2]", "[{ROL}]",
                          "[{DB1}]"});
      financialOrder(pRoot, "");
      // At least one transaction is required, since a message without a charge would have nothing
      // to post. FT1 opens each round, and the procedures and orders up to the next FT1 belong to
      // it.
      VXMmessageGrammar* pFinancial = group(pRoot, "FINANCIAL", false, true);
      addSegments(pFinancial, {"FT1"});
      procedure(pFinancial, "FINANCIAL_PROCEDURE");
      financialOrder(pFinancial, "FINANCIAL_");
      addSegments(pRoot, {"[{DG1}]", "[DRG]", "[{GT1}]"});
      insurance(pRoot, true);
      addSegments(pRoot, {"[ACC]"});
      finish(pRoot);
   }

   // PID stands at the root and is required; the group called PATIENT holds the visit, PV1 and
   // PV2, and is optional. Each ORDER is one vaccination. The group may be missing altogether, for
   // an update of the patient data alone.
   void buildVxu()
   {
      VXMmessageGrammar* pRoot =
          start("VXU_V04", "Unsolicited vaccination record update", "VXU", "V04");
      addSegments(pRoot, {"PID", "[PD1]", "[{NK1}]"});
      addSegments(group(pRoot, "PATIENT", true, false), {"PV1", "[PV2]"});
      addSegments(pRoot, {"[{GT1}]"});
      insurance(pRoot, false);
      VXMmessageGrammar* pOrder = group(pRoot, "ORDER", true, true);
      addSegments(pOrder, {"ORC"});
      timing(pOrder, "TIMING");
      // RXA is required in each order and occurs once, so several doses are several orders, each
      // with an ORC. The route is optional and follows its RXA directly, before the observations
      // about the dose.
      addSegments(pOrder, {"RXA", "[RXR]"});
      observations(pOrder, "OBSERVATION");
      finish(pRoot);
   }

   // The only message here without a trigger identifier. MSA is required and says which message is
   // answered; the errors are optional and repeat.
   void buildAck()
   {
      VXMmessageGrammar* pRoot = start("ACK", "General acknowledgment", "ACK", nullptr);
      addSegments(pRoot, {"MSA", "[{ERR}]"});
      finish(pRoot);
      // The acknowledgement was added by start() a few lines above, so it is the last message, and
      // its index is the count less one. The call has to stay in this method, before another
      // message is added. It is stored for the engine's current configuration, which generation of
      // an acknowledgement refers to.
      Engine.setAckMessageIndex(Engine.currentConfig(), Engine.countOfMessage() - 1);
   }

   // The scripts that make the acknowledgement of an incoming message
   // (_VXMengineGenerateAckFromMessage): the outbound preprocess script takes the incoming
   // header, and the equations of MSH and MSA write it into the ACK. They fill only empty fields
   // and only while the ACK is generated for an incoming header, so every other generation is
   // left as it was. No script runs while a message is parsed.
   void buildAcknowledgementEquations()
   {
      // The script decides once per generation whether this is an acknowledgement, and leaves the
      // prepared values in global variables. The equations below do no splitting or escaping of
      // their own; they test vxm_ack_header through globals().get(), which also works when the
      // name was never set.
      Engine.config().outgoingMainFunction().setCode(AckHeaderScript);
      VXMsegmentGrammar* pHeader = seg("MSH");
      // Sender and receiver change places: fields 3 and 4 are copied from 5 and 6 of the incoming
      // header, and 5 and 6 from its 3 and 4. Processing ID and version go back unchanged, while
      // the time and the control ID are new, the latter being the first 20 of the 32 hexadecimal
      // digits of a random UUID.
      const struct
      {
         unsigned Field; // from 1, as HL7 counts
         // Owns its text, because CopyFieldEquation() returns a temporary string; a pointer into
         // it would be left dangling once the array was initialized.
         std::string Code;
      } Equations[] = {
          {3, CopyFieldEquation(5)}, {4, CopyFieldEquation(6)}, {5, CopyFieldEquation(3)},
          {6, CopyFieldEquation(4)},
          {7, "if globals().get('vxm_ack_header') and value == '':\n"
              "    import time\n"
              "    value = time.strftime('%Y%m%d%H%M%S')\n"},
          {9, "vxm_type = (globals().get('vxm_ack_header') or {}).get(9, [])\n"
              "if len(vxm_type) > 1 and field.subfield(1).value == '':\n"
              "    field.subfield(1).value = vxm_type[1]\n"
              "    if len(vxm_type) > 2:\n"
              "        field.subfield(2).value = 'ACK'\n"},
          {10, "if globals().get('vxm_ack_header') and value == '':\n"
               "    import uuid\n"
               "    value = uuid.uuid4().hex[:20].upper()\n"},
          {11, CopyFieldEquation(11)}, {12, CopyFieldEquation(12)},
      };
      // Field numbers in the array count from 1 and the engine's from 0. The code for MSH-9 leaves
      // the first component alone: an incoming ADT^A01^ADT_A01 puts A01 into the second and ACK
      // into the third, and ADT^A01, which has no third component, fills the second only.
      for (const auto& Equation : Equations)
         pHeader->fieldOutgoingFunction(Equation.Field - 1).setCode(Equation.Code.c_str());
      VXMsegmentGrammar* pAcknowledgment = seg("MSA");
      // The code and the text were checked and prepared by the preprocess script; MSA-2 is the
      // received control id whole, every component of it.
      pAcknowledgment->fieldOutgoingFunction(0).setCode(
          "if globals().get('vxm_ack_header') and value == '':\n"
          "    value = vxm_ack_code\n");
      // Field 10 of the incoming header is its control ID, and the sender matches the answer to
      // its message by it. It comes from the escaped copy, so an ID that contains one of the ACK's
      // separators does not spill into MSA-3.
      pAcknowledgment->fieldOutgoingFunction(1).setCode(CopyFieldEquation(10).c_str());
      // The text is written for a code other than AA, so a plain acceptance has an empty MSA-3
      // even if the host has set a text. The header is tested first because vxm_ack_code and
      // vxm_ack_text are defined only once a header has been taken; "and" then never reaches them
      // in other generations.
      pAcknowledgment->fieldOutgoingFunction(2).setCode(
          "if globals().get('vxm_ack_header') and value == '' and vxm_ack_code != 'AA':\n"
          "    value = vxm_ack_text\n");
   }

   // Copies every component of field From of the incoming header into the field.
   static std::string CopyFieldEquation(unsigned From)
   {
      // Builds the Python text with the field number filled in: for 5 it loops over
      // vxm_ack_header[5]. A value "LAB^1.2^ISO" was stored as three components and is written to
      // subfields 0, 1 and 2. An empty field is stored as one empty component, so the loop writes
      // nothing visible. A field that already has a value is left as it is.
      return "if globals().get('vxm_ack_header') and value == '':\n"
             "    for vxm_i, vxm_value in enumerate(vxm_ack_header[" +
             std::to_string(From) +
             "]):\n"
             "        field.subfield(vxm_i).value = vxm_value\n";
   }

   // While _VXMengineGenerateAckFromMessage generates the ACK, the input message is the
   // incoming header alone: one segment, MSH. Once taken, that header loses its segment name,
   // so a generation that finds it left over (an ACK generated from a table or from XML after
   // an acknowledgement) does not take it again; an acknowledgement reads its header anew.
   // The header was split with its own encoding characters (MSH-1 and MSH-2), the ACK is
   // written with the definition's: each value copied is read with the first and escaped for
   // the second, so that no value moves a field. A refusal stops the script with SystemExit and
   // a text, which is what the host is told.
   static constexpr const char* AckHeaderScript = R"py(# Acknowledgements: while _VXMengineGenerateAckFromMessage generates the ACK, the input
# message is the incoming header alone. vxm_ack_header then holds that header's fields (each a
# list of its components, read with the header's encoding characters and written, escaped, with
# the definition's) for the equations of MSH and MSA, and the header loses its segment name so
# that no later generation takes it again. It is None for every other generation, where those
# equations change nothing. MSA-1 is the host's ack_code (AA when unset; another code than the
# standard's six fails the ACK) and MSA-3 the first line of its ack_text (both set with
# _VXMengineSetPythonKeyValuePair). SystemExit with a text refuses the ACK with that text.
vxm_ack_header = None
if environment.input_identity() in ('ACK', b'ACK'):
    vxm_names = []
    try:
        vxm_input = environment.input_segment_iterator()
        vxm_names.append(vxm_input.segment_id())
        while vxm_input.move_one():
            vxm_names.append(vxm_input.segment_id())
    except RuntimeError:
        pass
    if vxm_names[:1] == ['MSH'] and not any(vxm_names[1:]):
        import re
        vxm_input.reset()
        vxm_input.field(0).clear()
        # The field, component, repeat, escape and sub-component characters, each written as
        # an escape sequence of its letter where it is data: as the header has them (MSH-1 and
        # the first four of MSH-2), and as the ACK is written.
        vxm_letters = ('F', 'S', 'R', 'E', 'T')
        vxm_encoding = vxm_input.field(2)
        vxm_in = vxm_input.field(1).value + vxm_encoding.value[:4]
        vxm_out = (separator_char(environment, 1), separator_char(environment, 2),
                   repeat_char(environment), escape_char(environment),
                   separator_char(environment, 3))
        if (vxm_encoding.count_of_repeat() != 1 or vxm_encoding.count_of_subfield() != 0 or
                len(vxm_in) != 5 or len(set(vxm_in)) != 5):
            raise SystemExit("MSH-2 does not hold four encoding characters that differ from "
                             "each other and from MSH-1, so the header's fields cannot be read")

        def vxm_escaped(vxm_char):
            if vxm_char in vxm_out:
                return vxm_out[3] + vxm_letters[vxm_out.index(vxm_char)] + vxm_out[3]
            return vxm_char

        # The text between escape sequences, each of the ACK's characters in it escaped.
        vxm_plain = dict((ord(vxm_char), vxm_escaped(vxm_char)) for vxm_char in vxm_out
                         if len(vxm_char) == 1)

        # A value as received: the escape sequences of a separator become that character, the
        # other escape sequences (\H\, \X0D\, ...) are kept, and a lone escape character is data.
        # The value is taken a run at a time, up to the next escape character, and the pieces
        # joined once, so the work grows with its length alone.
        def vxm_copy(vxm_text):
            vxm_pieces = []
            vxm_at = 0
            while True:
                vxm_start = vxm_text.find(vxm_in[3], vxm_at)
                if vxm_start < 0:
                    vxm_pieces.append(vxm_text[vxm_at:].translate(vxm_plain))
                    return ''.join(vxm_pieces)
                vxm_pieces.append(vxm_text[vxm_at:vxm_start].translate(vxm_plain))
                vxm_end = vxm_text.find(vxm_in[3], vxm_start + 1)
                vxm_code = vxm_text[vxm_start + 1:vxm_end] if vxm_end > 0 else ''
                if vxm_code in vxm_letters:
                    vxm_pieces.append(vxm_escaped(vxm_in[vxm_letters.index(vxm_code)]))
                elif vxm_code and not any(vxm_char in vxm_out for vxm_char in vxm_code):
                    vxm_pieces.append(vxm_out[3] + vxm_code + vxm_out[3])
                else:
                    vxm_pieces.append(vxm_escaped(vxm_in[3]))
                    vxm_at = vxm_start + 1
                    continue
                vxm_at = vxm_end + 1

        # A field as received (repeats, components, sub-components), as the ACK writes it.
        def vxm_field(vxm_node):
            vxm_repeats = []
            for vxm_r in range(vxm_node.count_of_repeat()):
                vxm_repeat = vxm_node.repeat_field(vxm_r)
                vxm_parts = []
                for vxm_c in range(vxm_repeat.count_of_subfield()):
                    vxm_part = vxm_repeat.subfield(vxm_c)
                    vxm_count = vxm_part.count_of_subfield()
                    vxm_parts.append(vxm_out[4].join(vxm_copy(vxm_part.subfield(vxm_s).value)
                                                     for vxm_s in range(vxm_count))
                                     if vxm_count else vxm_copy(vxm_part.value))
                vxm_repeats.append(vxm_out[1].join(vxm_parts) if vxm_parts
                                   else vxm_copy(vxm_repeat.value))
            return vxm_out[2].join(vxm_repeats)

        vxm_ack_header = {}
        for vxm_index in (3, 4, 5, 6, 9, 10, 11, 12):
            vxm_value = ''
            if vxm_index < vxm_input.count_of_field():
                vxm_value = vxm_field(vxm_input.field(vxm_index))
            vxm_ack_header[vxm_index] = vxm_value.split(vxm_out[1])
            # The equations copy a field into the ACK a component at a time, and a script adds
            # components up to index 99999 only (MSH-9 gives no more than three).
            if vxm_index != 9 and len(vxm_ack_header[vxm_index]) > 100000:
                raise SystemExit("MSH-%d holds %d components, more than the 100000 a field of "
                                 "the ACK takes" % (vxm_index, len(vxm_ack_header[vxm_index])))
        vxm_ack_code = str(globals().get('ack_code') or 'AA')
        if vxm_ack_code not in ('AA', 'AE', 'AR', 'CA', 'CE', 'CR'):
            raise SystemExit("ack_code '%s' is not an acknowledgment code: "
                             "AA, AE, AR, CA, CE or CR" % vxm_ack_code)
        # MSA-3 takes the first line of the text (with the line after it when it ends in a
        # colon, as 'Segment PID failed validation:' does); only CR and LF end a line. Runs of
        # ASCII blanks and control characters become one space, the separators are escaped, and
        # the text is cut to the 80 characters the standard gives the field, between whole
        # characters: never inside an escape sequence, nor inside a UTF-8 sequence, which counts
        # as one character also where the text comes as bytes. The rest of an error's report,
        # which quotes the message, stays with the host.
        vxm_lines = [re.sub('[\x00-\x20\x7f]+', ' ', vxm_line).strip(' ') for vxm_line in
                     re.split('\r\n|\r|\n', str(globals().get('ack_text') or ''))]
        vxm_lines = [vxm_line for vxm_line in vxm_lines if vxm_line]
        vxm_count = 2 if vxm_lines[:1] and vxm_lines[0].endswith(':') else 1
        vxm_utf8 = ('[\xc2-\xdf][\x80-\xbf]|\xe0[\xa0-\xbf][\x80-\xbf]|'
                    '[\xe1-\xec\xee\xef][\x80-\xbf]{2}|\xed[\x80-\x9f][\x80-\xbf]|'
                    '\xf0[\x90-\xbf][\x80-\xbf]{2}|[\xf1-\xf3][\x80-\xbf]{3}|'
                    '\xf4[\x80-\x8f][\x80-\xbf]{2}|.')
        vxm_ack_text = ''
        vxm_length = 0
        for vxm_char in re.findall(vxm_utf8, ' '.join(vxm_lines[:vxm_count]), re.S):
            vxm_piece = vxm_escaped(vxm_char) if len(vxm_char) == 1 else vxm_char
            vxm_width = len(vxm_piece) if len(vxm_char) == 1 else 1
            if vxm_length + vxm_width > 80:
                break
            vxm_ack_text += vxm_piece
            vxm_length += vxm_width
)py";
};
} // namespace

namespace
{
// Fills the engine in dependency order, with the general settings first. WithScripts adds the
// acknowledgement code at the end and changes nothing in the grammars or tables, so both variants
// parse alike. If a lookup fails on the way the exception goes to the caller, and the engine keeps
// what was built up to then.
void buildSample(VXMengineInternal& Engine, bool WithScripts)
{
   // One builder for the whole build, because its maps carry the names from step to step. A second
   // builder on the same engine would start with empty maps and find none of the segments.
   SampleBuilder Builder(Engine);
   Engine.setVmdDescription("Sample definition: HL7 v2 ADT, ORM, OML, ORU, SIU, MDM, DFT, VXU "
                            "and ACK messages");
   // Messages translated to XML come out in the HL7 standard encoding.
   Engine.config().setXmlEncoder("STANDARD VER 2");
   // Generated messages (the acknowledgement among them) end each segment after its last
   // value.
   Engine.config().setOutputTrailingSeparators(false);
   // A value that does not fit its field's type fails the message instead of being read as
   // well as it can be ("1A" in a number field would give 1).
   Engine.setRejectBadSegmentGrammarFlag(true);
   // The next four calls keep their order. Segments look up composites by name, and the required
   // fields look up segments. Tables refer to fields by number alone, but have to exist before the
   // first message, whose mirror() asks for them.
   Builder.buildComposites();
   Builder.buildSegments();
   Builder.requireFields();
   Builder.buildTables();
   // Trigger, structure and description of each event. A new event with a known structure needs
   // one more row; a new structure needs a branch in adt() as well, which otherwise throws. Some
   // structures carry the name of an event that is not in the list: A34 uses ADT_A30, and A40 uses
   // ADT_A39.
   const char* Adt[][3] = {
       {"A01", "ADT_A01", "Admit/visit notification"},
       {"A02", "ADT_A02", "Transfer a patient"},
       {"A03", "ADT_A03", "Discharge/end visit"},
       {"A04", "ADT_A01", "Register a patient"},
       {"A05", "ADT_A05", "Pre-admit a patient"},
       {"A06", "ADT_A06", "Change an outpatient to an inpatient"},
       {"A07", "ADT_A06", "Change an inpatient to an outpatient"},
       {"A08", "ADT_A01", "Update patient information"},
       {"A09", "ADT_A09", "Patient departing - tracking"},
       {"A10", "ADT_A09", "Patient arriving - tracking"},
       {"A11", "ADT_A09", "Cancel admit/visit notification"},
       {"A12", "ADT_A12", "Cancel transfer"},
       {"A13", "ADT_A01", "Cancel discharge/end visit"},
       {"A17", "ADT_A17", "Swap patients"},
       {"A28", "ADT_A05", "Add person information"},
       {"A31", "ADT_A05", "Update person information"},
       {"A34", "ADT_A30", "Merge patient information - patient ID only"},
       {"A40", "ADT_A39", "Merge patient - patient identifier list"},
       {"A60", "ADT_A60", "Update adverse reaction information"},
   };
   // Each row becomes a message definition of its own, with its own grammar and table grammar,
   // even where the structure is shared. Segments and tables are not copied; the grammars point to
   // the ones built above.
   for (const auto& Event : Adt)
      Builder.adt(Event[0], Event[1], Event[2]);
   Builder.buildOrm();
   Builder.buildOml();
   Builder.buildOruR01();
   Builder.buildOruR30();
   // No structure column is needed, as siu() builds the same one for all of them. The trigger is
   // used for the message's name, for example SIU_S12, and for the match against MSH-9.2.
   const char* Siu[][2] = {
       {"S12", "Notification of new appointment booking"},
       {"S13", "Notification of appointment rescheduling"},
       {"S14", "Notification of appointment modification"},
       {"S15", "Notification of appointment cancellation"},
       {"S16", "Notification of appointment discontinuation"},
       {"S17", "Notification of appointment deletion"},
       {"S18", "Notification of addition of service/resource on appointment"},
       {"S19", "Notification of modification of service/resource on appointment"},
       {"S20", "Notification of cancellation of service/resource on appointment"},
       {"S21", "Notification of discontinuation of service/resource on appointment"},
       {"S22", "Notification of deletion of service/resource on appointment"},
       {"S23", "Notification of blocked schedule time slots"},
       {"S24", "Notification of opened (unblocked) schedule time slots"},
       {"S26", "Notification that patient did not show up for scheduled appointment"},
   };
   for (const auto& Event : Siu)
      Builder.siu(Event[0], Event[1]);
   Builder.buildMdm();
   Builder.buildDft();
   Builder.buildVxu();
   // Sets the acknowledgement's index itself, from the count at that moment, so messages added
   // after it would not disturb the setting as long as they go to the end.
   Builder.buildAck();
   // Needs the MSH and MSA segments, which exist by now. The equations are attached to the segment
   // grammars, and MSH is shared by all the messages, so they run whenever a message with a header
   // is generated. That is why each of them checks for a taken header before it changes anything.
   if (WithScripts)
      Builder.buildAcknowledgementEquations();
}
} // namespace

// The full definition, with the Python code that fills MSH and MSA of an acknowledgement from the
// incoming header. Meant to be called once for an engine: a second call would add the types,
// tables and messages again beside the first ones.
void VXJbuildSampleDefinition(VXMengineInternal& Engine)
{
   buildSample(Engine, true);
}

// Same types, segments, tables and messages, but the outbound script and the field equations are
// not set. An acknowledgement generated from it gets no swapped sender and receiver, no new
// control ID and no MSA values from this code, so whatever is wanted there has to come from
// elsewhere.
void VXJbuildScriptlessSampleDefinition(VXMengineInternal& Engine)
{
   buildSample(Engine, false);
}
