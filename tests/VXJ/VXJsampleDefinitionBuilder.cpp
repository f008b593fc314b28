#include "VXJsampleDefinitionBuilder.h"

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

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr unsigned npos = 0xFFFFFFFF;

// A field or component: "Name:Type", "*" after the type for a repeating field.
using Fields = std::vector<const char*>;

struct SampleBuilder
{
   explicit SampleBuilder(VXMengineInternal& TheEngine) : Engine(TheEngine) {}

   VXMengineInternal& Engine;
   std::map<std::string, VXMcompositeGrammar*> Composites;
   std::map<std::string, VXMsegmentGrammar*> Segments;
   std::map<std::string, VXMtableDefinitionInternal*> Tables; // by segment name
   VXMtableDefinitionInternal* IdentifierTable = nullptr;

   static void split(const std::string& Spec, std::string& Name, std::string& Type, bool& Repeats)
   {
      const size_t Colon = Spec.find(':');
      Name = Spec.substr(0, Colon);
      Type = Colon == std::string::npos ? "ST" : Spec.substr(Colon + 1);
      Repeats = !Type.empty() && Type.back() == '*';
      if (Repeats)
         Type.pop_back();
   }

   VXMcompositeGrammar* composite(const std::string& Name) const
   {
      auto Found = Composites.find(Name);
      if (Found == Composites.end())
         throw std::runtime_error("no composite " + Name);
      return Found->second;
   }

   void primitive(const char* Name, const char* Description, VXMdataType Type)
   {
      VXMcompositeGrammar* pComposite = Engine.composite(Engine.addComposite());
      pComposite->setName(Name);
      pComposite->setDescription(Description);
      pComposite->addField();
      pComposite->setFieldName(0, Name);
      pComposite->setFieldDataType(0, Type);
      Composites[Name] = pComposite;
   }

   void composite(const char* Name, const char* Description, const Fields& Components)
   {
      VXMcompositeGrammar* pComposite = Engine.composite(Engine.addComposite());
      pComposite->setName(Name);
      pComposite->setDescription(Description);
      unsigned i = 0;
      for (const char* Spec : Components)
      {
         std::string FieldName, Type;
         bool Repeats;
         split(Spec, FieldName, Type, Repeats);
         pComposite->addField();
         pComposite->setFieldName(i, FieldName.c_str());
         if (Type == "ST")
            pComposite->setFieldDataType(i, VXMstringType);
         else if (Type == "SI")
            pComposite->setFieldDataType(i, VXMintegerType);
         else
            pComposite->setFieldCompositeType(i, composite(Type));
         ++i;
      }
      Composites[Name] = pComposite;
   }

   void segment(const char* Name, const char* Description, const Fields& SegmentFields)
   {
      VXMsegmentGrammar* pSegment = Engine.segment(Engine.addSegment());
      pSegment->setName(Name);
      pSegment->setDescription(Description);
      pSegment->setHasDelimiters(std::string(Name) == "MSH");
      unsigned i = 0;
      for (const char* Spec : SegmentFields)
      {
         std::string FieldName, Type;
         bool Repeats;
         split(Spec, FieldName, Type, Repeats);
         pSegment->addField();
         pSegment->setFieldName(i, FieldName.c_str());
         pSegment->setFieldType(i, composite(Type));
         if (Repeats)
            pSegment->setFieldMaxRepeats(i, npos);
         ++i;
      }
      Segments[Name] = pSegment;
   }

   VXMsegmentGrammar* seg(const char* Name) const { return Segments.at(Name); }

   void buildComposites()
   {
      primitive("ST", "String", VXMstringType);
      primitive("ID", "Coded value for HL7 defined tables", VXMstringType);
      primitive("IS", "Coded value for user defined tables", VXMstringType);
      primitive("TX", "Text data", VXMstringType);
      primitive("FT", "Formatted text", VXMstringType);
      primitive("NM", "Numeric", VXMstringType);
      primitive("SI", "Sequence ID", VXMintegerType);
      primitive("DT", "Date", VXMstringType);
      primitive("DTM", "Date and time", VXMstringType);
      composite("TS", "Time stamp", {"Time:ST", "DegreeOfPrecision:ST"});
      composite("HD", "Hierarchic designator",
                {"NamespaceId:ST", "UniversalId:ST", "UniversalIdType:ST"});
      composite("CWE", "Coded with exceptions",
                {"Identifier:ST", "Text:ST", "CodingSystem:ST", "AlternateIdentifier:ST",
                 "AlternateText:ST", "AlternateCodingSystem:ST", "CodingSystemVersion:ST",
                 "AlternateCodingSystemVersion:ST", "OriginalText:ST"});
      composite("CX", "Extended composite ID with check digit",
                {"IdNumber:ST", "CheckDigit:ST", "CheckDigitScheme:ST", "AssigningAuthority:HD",
                 "IdentifierTypeCode:ST", "AssigningFacility:HD", "EffectiveDate:ST",
                 "ExpirationDate:ST", "AssigningJurisdiction:CWE", "AssigningAgency:CWE"});
      composite("XPN", "Extended person name",
                {"FamilyName:ST", "GivenName:ST", "MiddleName:ST", "Suffix:ST", "Prefix:ST",
                 "Degree:ST", "NameTypeCode:ST", "NameRepresentationCode:ST", "NameContext:CWE",
                 "NameValidityRange:ST", "NameAssemblyOrder:ST", "EffectiveDate:ST",
                 "ExpirationDate:ST", "ProfessionalSuffix:ST"});
      composite("XAD", "Extended address",
                {"Street:ST", "OtherDesignation:ST", "City:ST", "State:ST", "ZipCode:ST",
                 "Country:ST", "AddressType:ST", "OtherGeographicDesignation:ST",
                 "CountyCode:ST", "CensusTract:ST", "AddressRepresentationCode:ST",
                 "AddressValidityRange:ST", "EffectiveDate:ST", "ExpirationDate:ST"});
      composite("XTN", "Extended telecommunication number",
                {"TelephoneNumber:ST", "UseCode:ST", "EquipmentType:ST", "EmailAddress:ST",
                 "CountryCode:ST", "AreaCode:ST", "LocalNumber:ST", "Extension:ST",
                 "AnyText:ST", "ExtensionPrefix:ST", "SpeedDialCode:ST",
                 "UnformattedNumber:ST"});
      composite("XCN", "Extended composite ID number and name for persons",
                {"IdNumber:ST", "FamilyName:ST", "GivenName:ST", "MiddleName:ST", "Suffix:ST",
                 "Prefix:ST", "Degree:ST", "SourceTable:ST", "AssigningAuthority:HD",
                 "NameTypeCode:ST", "CheckDigit:ST", "CheckDigitScheme:ST",
                 "IdentifierTypeCode:ST", "AssigningFacility:HD", "NameRepresentationCode:ST",
                 "NameContext:CWE", "NameValidityRange:ST", "NameAssemblyOrder:ST",
                 "EffectiveDate:ST", "ExpirationDate:ST", "ProfessionalSuffix:ST",
                 "AssigningJurisdiction:CWE", "AssigningAgency:CWE"});
      composite("XON", "Extended composite name and ID for organizations",
                {"OrganizationName:ST", "OrganizationNameTypeCode:ST", "IdNumber:ST",
                 "CheckDigit:ST", "CheckDigitScheme:ST", "AssigningAuthority:HD",
                 "IdentifierTypeCode:ST", "AssigningFacility:HD", "NameRepresentationCode:ST",
                 "OrganizationIdentifier:ST"});
      composite("PL", "Person location",
                {"PointOfCare:ST", "Room:ST", "Bed:ST", "Facility:HD", "LocationStatus:ST",
                 "PersonLocationType:ST", "Building:ST", "Floor:ST", "LocationDescription:ST",
                 "ComprehensiveLocationId:ST", "AssigningAuthorityForLocation:ST"});
      composite("EI", "Entity identifier",
                {"EntityIdentifier:ST", "NamespaceId:ST", "UniversalId:ST",
                 "UniversalIdType:ST"});
      composite("MSG", "Message type", {"MessageCode:ST", "TriggerEvent:ST", "MessageStructure:ST"});
      composite("PT", "Processing type", {"ProcessingId:ST", "ProcessingMode:ST"});
      composite("VID", "Version identifier",
                {"VersionId:ST", "InternationalizationCode:CWE", "InternationalVersionId:CWE"});
      composite("FC", "Financial class", {"FinancialClassCode:ST", "EffectiveDate:ST"});
      composite("DLD", "Discharge to location and date", {"DischargeLocation:ST", "EffectiveDate:ST"});
      composite("TQ", "Timing quantity",
                {"Quantity:ST", "Interval:ST", "Duration:ST", "StartDateTime:ST",
                 "EndDateTime:ST", "Priority:ST", "Condition:ST", "Text:ST", "Conjunction:ST",
                 "OrderSequencing:ST", "OccurrenceDuration:ST", "TotalOccurrences:ST"});
      composite("SPS", "Specimen source",
                {"SpecimenSourceName:CWE", "Additives:CWE", "SpecimenCollectionMethod:ST",
                 "BodySite:CWE", "SiteModifier:CWE", "CollectionMethodModifierCode:CWE",
                 "SpecimenRole:CWE"});
      composite("CQ", "Composite quantity with units", {"Quantity:ST", "Units:CWE"});
      composite("MOC", "Money and charge code", {"MonetaryAmount:ST", "ChargeCode:CWE"});
      composite("EIP", "Entity identifier pair", {"PlacerAssignedIdentifier:EI",
                                                   "FillerAssignedIdentifier:EI"});
      composite("ELD", "Error location and description",
                {"SegmentId:ST", "SegmentSequence:ST", "FieldPosition:ST",
                 "CodeIdentifyingError:CWE"});
      composite("ERL", "Error location",
                {"SegmentId:ST", "SegmentSequence:ST", "FieldPosition:ST", "FieldRepetition:ST",
                 "ComponentNumber:ST", "SubComponentNumber:ST"});
      composite("VARIES", "Observation value: its type is named by the value type",
                {"C1:ST", "C2:ST", "C3:ST", "C4:ST", "C5:ST", "C6:ST", "C7:ST", "C8:ST",
                 "C9:ST"});
   }

   void buildSegments()
   {
      segment("MSH", "Message header",
              {"FieldSeparator:ST", "EncodingCharacters:ST", "SendingApplication:HD",
               "SendingFacility:HD", "ReceivingApplication:HD", "ReceivingFacility:HD",
               "DateTimeOfMessage:TS", "Security:ST", "MessageType:MSG",
               "MessageControlId:ST", "ProcessingId:PT", "VersionId:VID", "SequenceNumber:NM",
               "ContinuationPointer:ST", "AcceptAcknowledgmentType:ID",
               "ApplicationAcknowledgmentType:ID", "CountryCode:ID", "CharacterSet:ID*",
               "PrincipalLanguage:CWE", "AlternateCharacterSetHandling:ID",
               "MessageProfileIdentifier:EI*"});
      segment("EVN", "Event type",
              {"EventTypeCode:ID", "RecordedDateTime:TS", "DateTimePlannedEvent:TS",
               "EventReasonCode:IS", "OperatorId:XCN*", "EventOccurred:TS",
               "EventFacility:HD"});
      segment("PID", "Patient identification",
              {"SetId:SI", "PatientId:CX", "PatientIdentifierList:CX*",
               "AlternatePatientId:CX*", "PatientName:XPN*", "MothersMaidenName:XPN*",
               "DateTimeOfBirth:TS", "AdministrativeSex:IS", "PatientAlias:XPN*", "Race:CWE*",
               "PatientAddress:XAD*", "CountyCode:IS", "PhoneNumberHome:XTN*",
               "PhoneNumberBusiness:XTN*", "PrimaryLanguage:CWE", "MaritalStatus:CWE",
               "Religion:CWE", "PatientAccountNumber:CX", "SsnNumber:ST",
               "DriversLicenseNumber:ST", "MothersIdentifier:CX*", "EthnicGroup:CWE*",
               "BirthPlace:ST", "MultipleBirthIndicator:ID", "BirthOrder:NM",
               "Citizenship:CWE*", "VeteransMilitaryStatus:CWE", "Nationality:CWE",
               "PatientDeathDateTime:TS", "PatientDeathIndicator:ID",
               "IdentityUnknownIndicator:ID", "IdentityReliabilityCode:IS*",
               "LastUpdateDateTime:TS", "LastUpdateFacility:HD", "SpeciesCode:CWE",
               "BreedCode:CWE", "Strain:ST", "ProductionClassCode:CWE", "TribalCitizenship:CWE*"});
      segment("PD1", "Patient additional demographic",
              {"LivingDependency:IS*", "LivingArrangement:IS", "PatientPrimaryFacility:XON*",
               "PatientPrimaryCareProvider:XCN*", "StudentIndicator:IS", "Handicap:IS",
               "LivingWillCode:IS", "OrganDonorCode:IS", "SeparateBill:ID",
               "DuplicatePatient:CX*", "PublicityCode:CWE", "ProtectionIndicator:ID",
               "ProtectionIndicatorEffectiveDate:DT", "PlaceOfWorship:XON*",
               "AdvanceDirectiveCode:CWE*", "ImmunizationRegistryStatus:IS",
               "ImmunizationRegistryStatusEffectiveDate:DT", "PublicityCodeEffectiveDate:DT",
               "MilitaryBranch:IS", "MilitaryRankGrade:IS", "MilitaryStatus:IS"});
      segment("NK1", "Next of kin / associated parties",
              {"SetId:SI", "Name:XPN*", "Relationship:CWE", "Address:XAD*", "PhoneNumber:XTN*",
               "BusinessPhoneNumber:XTN*", "ContactRole:CWE", "StartDate:DT", "EndDate:DT",
               "JobTitle:ST", "JobCode:ST", "EmployeeNumber:CX", "OrganizationName:XON*",
               "MaritalStatus:CWE", "AdministrativeSex:IS", "DateTimeOfBirth:TS",
               "LivingDependency:IS*", "AmbulatoryStatus:IS*", "Citizenship:CWE*",
               "PrimaryLanguage:CWE", "LivingArrangement:IS", "PublicityCode:CWE",
               "ProtectionIndicator:ID", "StudentIndicator:IS", "Religion:CWE",
               "MothersMaidenName:XPN*", "Nationality:CWE", "EthnicGroup:CWE*",
               "ContactReason:CWE*", "ContactPersonName:XPN*", "ContactPersonPhone:XTN*",
               "ContactPersonAddress:XAD*", "AssociatedPartyIdentifiers:CX*",
               "JobStatus:IS", "Race:CWE*", "Handicap:IS", "ContactPersonSsn:ST",
               "BirthPlace:ST", "VipIndicator:IS"});
      segment("PV1", "Patient visit",
              {"SetId:SI", "PatientClass:IS", "AssignedPatientLocation:PL", "AdmissionType:IS",
               "PreadmitNumber:CX", "PriorPatientLocation:PL", "AttendingDoctor:XCN*",
               "ReferringDoctor:XCN*", "ConsultingDoctor:XCN*", "HospitalService:IS",
               "TemporaryLocation:PL", "PreadmitTestIndicator:IS", "ReadmissionIndicator:IS",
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
               "ExpectedSurgeryDateTime:TS", "MilitaryPartnershipCode:ID",
               "MilitaryNonAvailabilityCode:ID", "NewbornBabyIndicator:ID",
               "BabyDetainedIndicator:ID", "ModeOfArrivalCode:CWE",
               "RecreationalDrugUseCode:CWE*", "AdmissionLevelOfCareCode:CWE",
               "PrecautionCode:CWE*", "PatientConditionCode:CWE", "LivingWillCode:IS",
               "OrganDonorCode:IS", "AdvanceDirectiveCode:CWE*",
               "PatientStatusEffectiveDate:DT", "ExpectedLoaDateTime:TS",
               "ExpectedPreadmissionTestingDateTime:TS", "NotifyClergyCode:IS*"});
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
      segment("DG1", "Diagnosis",
              {"SetId:SI", "DiagnosisCodingMethod:ID", "DiagnosisCode:CWE",
               "DiagnosisDescription:ST", "DiagnosisDateTime:TS", "DiagnosisType:IS",
               "MajorDiagnosticCategory:CWE", "DiagnosticRelatedGroup:CWE", "DrgApprovalIndicator:ID",
               "DrgGrouperReviewCode:IS", "OutlierType:CWE", "OutlierDays:NM",
               "OutlierCost:ST", "GrouperVersionAndType:ST", "DiagnosisPriority:ID",
               "DiagnosingClinician:XCN*", "DiagnosisClassification:IS",
               "ConfidentialIndicator:ID", "AttestationDateTime:TS",
               "DiagnosisIdentifier:EI", "DiagnosisActionCode:ID"});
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
               "ReleaseInformationCode:IS", "PreAdmitCertPac:ST", "VerificationDateTime:TS",
               "VerificationBy:XCN*", "TypeOfAgreementCode:IS", "BillingStatus:IS",
               "LifetimeReserveDays:NM", "DelayBeforeLrDay:NM", "CompanyPlanCode:IS",
               "PolicyNumber:ST", "PolicyDeductible:ST", "PolicyLimitAmount:ST",
               "PolicyLimitDays:NM", "RoomRateSemiPrivate:ST", "RoomRatePrivate:ST",
               "InsuredsEmploymentStatus:CWE", "InsuredsAdministrativeSex:IS",
               "InsuredsEmployersAddress:XAD*", "VerificationStatus:ST",
               "PriorInsurancePlanId:IS", "CoverageType:IS", "Handicap:IS",
               "InsuredsIdNumber:CX*", "SignatureCode:IS", "SignatureCodeDate:DT",
               "InsuredsBirthPlace:ST", "VipIndicator:IS"});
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
      segment("NTE", "Notes and comments",
              {"SetId:SI", "SourceOfComment:ID", "Comment:FT*", "CommentType:CWE"});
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
      segment("ERR", "Error",
              {"ErrorCodeAndLocation:ELD*", "ErrorLocation:ERL*", "Hl7ErrorCode:CWE",
               "Severity:ID", "ApplicationErrorCode:CWE", "ApplicationErrorParameter:ST*",
               "DiagnosticInformation:TX", "UserMessage:TX", "InformPersonIndicator:IS*",
               "OverrideType:CWE", "OverrideReasonCode:CWE*", "HelpDeskContactPoint:XTN*"});
   }

   // A table of one segment; each column maps "Column:Field.Component.SubComponent", the
   // positions counted from 1 as HL7 numbers them (MSH-1 is the field separator); "#" after
   // the path makes an integer column.
   void table(const char* Segment, const char* Name, const char* Description,
              const Fields& Columns)
   {
      VXMtableDefinitionInternal* pTable = Engine.table(Engine.addTable());
      pTable->setTableName(Name);
      pTable->setDescription(Description);
      for (const char* Spec : Columns)
         column(pTable, Spec);
      if (Segment)
         Tables[Segment] = pTable;
   }

   static void column(VXMtableDefinitionInternal* pTable, const char* Spec)
   {
      std::string Text = Spec;
      const size_t Colon = Text.find(':');
      const std::string Name = Text.substr(0, Colon);
      std::string Path = Text.substr(Colon + 1);
      VXMdataType Type = VXMstringType;
      if (Path.back() == '#')
      {
         Type = VXMintegerType;
         Path.pop_back();
      }
      pTable->addColumn(Name.c_str(), Type, npos);
      VXMmessageNodeAddress& Address =
          pTable->mapSet(0).mapItem(pTable->countOfColumn() - 1).nodeAddress();
      Address.clear();
      unsigned Level = 0;
      size_t Start = 0;
      while (Start <= Path.size())
      {
         size_t Dot = Path.find('.', Start);
         if (Dot == std::string::npos)
            Dot = Path.size();
         const unsigned Position = static_cast<unsigned>(std::stoul(Path.substr(Start, Dot - Start)));
         Address.setNodeAndRepeatIndex(Level, Position - 1, 0);
         ++Level;
         Start = Dot + 1;
      }
   }

   void buildTables()
   {
      table("MSH", "MessageHeader", "One row per message: who sent it, what and when",
            {"SendingApplication:3.1", "SendingFacility:4.1", "ReceivingApplication:5.1",
             "ReceivingFacility:6.1", "DateTimeOfMessage:7.1", "MessageCode:9.1",
             "TriggerEvent:9.2", "MessageStructure:9.3", "MessageControlId:10",
             "ProcessingId:11.1", "VersionId:12.1", "CharacterSet:18"});
      table("EVN", "Event", "The trigger event",
            {"EventTypeCode:1", "RecordedDateTime:2.1", "EventReasonCode:4",
             "OperatorId:5.1", "OperatorFamilyName:5.2", "EventOccurred:6.1"});
      table("PID", "Patient", "Patient identification and demographics",
            {"SetId:1#", "PatientId:3.1", "AssigningAuthority:3.4.1", "FamilyName:5.1",
             "GivenName:5.2", "MiddleName:5.3", "DateOfBirth:7.1", "Sex:8", "Race:10.1",
             "Street:11.1", "City:11.3", "State:11.4", "ZipCode:11.5", "Country:11.6",
             "HomePhoneAreaCode:13.6", "HomePhoneNumber:13.7", "PrimaryLanguage:15.1",
             "MaritalStatus:16.1", "AccountNumber:18.1", "EthnicGroup:22.1",
             "DeathIndicator:30"});
      table(nullptr, "PatientIdentifier", "One row per identifier of the patient (PID-3)",
            {"IdNumber:1", "AssigningAuthority:4.1", "IdentifierTypeCode:5"});
      IdentifierTable = Engine.table(Engine.countOfTable() - 1);
      table("PD1", "PatientAdditionalDemographic", "Primary facility and care provider",
            {"PrimaryFacility:3.1", "PrimaryCareProviderId:4.1",
             "PrimaryCareProviderFamilyName:4.2", "PrimaryCareProviderGivenName:4.3"});
      table("NK1", "NextOfKin", "Next of kin and associated parties",
            {"SetId:1#", "FamilyName:2.1", "GivenName:2.2", "Relationship:3.1",
             "RelationshipText:3.2", "Street:4.1", "City:4.3", "PhoneAreaCode:5.6",
             "PhoneNumber:5.7", "ContactRole:7.1"});
      table("PV1", "Visit", "The patient's visit",
            {"SetId:1#", "PatientClass:2", "PointOfCare:3.1", "Room:3.2", "Bed:3.3",
             "Facility:3.4.1", "AdmissionType:4", "AttendingDoctorId:7.1",
             "AttendingDoctorFamilyName:7.2", "AttendingDoctorGivenName:7.3",
             "HospitalService:10", "AdmitSource:14", "PatientType:18", "VisitNumber:19.1",
             "FinancialClass:20.1", "DischargeDisposition:36", "AdmitDateTime:44.1",
             "DischargeDateTime:45.1"});
      table("PV2", "VisitAdditional", "Additional visit information",
            {"AccommodationCode:2.1", "AdmitReason:3.1", "AdmitReasonText:3.2",
             "ExpectedDischargeDateTime:9.1", "VisitDescription:12"});
      table("OBX", "Observation", "One row per observation or result",
            {"SetId:1#", "ValueType:2", "ObservationId:3.1", "ObservationText:3.2",
             "CodingSystem:3.3", "ObservationSubId:4", "Value:5.1", "Units:6.1",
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
             "InsuredFamilyName:16.1", "InsuredGivenName:16.2", "InsuredRelationship:17.1",
             "PolicyNumber:36"});
      table("ORC", "CommonOrder", "The order control of one order",
            {"OrderControl:1", "PlacerOrderNumber:2.1", "FillerOrderNumber:3.1",
             "PlacerGroupNumber:4.1", "OrderStatus:5", "DateTimeOfTransaction:9.1",
             "OrderingProviderId:12.1", "OrderingProviderFamilyName:12.2",
             "OrderingProviderGivenName:12.3"});
      table("OBR", "ObservationRequest", "One row per ordered test or procedure",
            {"SetId:1#", "PlacerOrderNumber:2.1", "FillerOrderNumber:3.1",
             "ServiceId:4.1", "ServiceText:4.2", "ServiceCodingSystem:4.3",
             "ObservationDateTime:7.1", "SpecimenReceivedDateTime:14.1",
             "OrderingProviderId:16.1", "OrderingProviderFamilyName:16.2",
             "ResultStatusChangeDateTime:22.1", "DiagnosticServiceSection:24",
             "ResultStatus:25"});
      table("NTE", "Note", "One row per note or comment",
            {"SetId:1#", "SourceOfComment:2", "Comment:3", "CommentType:4.1"});
      table("SCH", "Schedule", "The appointment being booked",
            {"PlacerAppointmentId:1.1", "FillerAppointmentId:2.1", "EventReason:6.1",
             "AppointmentReason:7.1", "AppointmentReasonText:7.2", "AppointmentType:8.1",
             "AppointmentDuration:9", "AppointmentDurationUnits:10.1",
             "StartDateTime:11.4", "EndDateTime:11.5", "PlacerContactId:12.1",
             "EnteredById:20.1", "FillerStatusCode:25.1"});
      table("RGS", "ResourceGroup", "One row per resource group",
            {"SetId:1#", "SegmentActionCode:2", "ResourceGroupId:3.1"});
      table("AIS", "ServiceResource", "A service of the appointment",
            {"SetId:1#", "SegmentActionCode:2", "ServiceId:3.1", "ServiceText:3.2",
             "StartDateTime:4.1", "Duration:7", "DurationUnits:8.1"});
      table("AIG", "GeneralResource", "A general resource of the appointment",
            {"SetId:1#", "SegmentActionCode:2", "ResourceId:3.1", "ResourceText:3.2",
             "ResourceType:4.1", "StartDateTime:8.1", "Duration:11"});
      table("AIL", "LocationResource", "A location of the appointment",
            {"SetId:1#", "SegmentActionCode:2", "PointOfCare:3.1", "Room:3.2",
             "LocationType:4.1", "StartDateTime:6.1", "Duration:9", "DurationUnits:10.1"});
      table("AIP", "PersonnelResource", "A person taking part in the appointment",
            {"SetId:1#", "SegmentActionCode:2", "PersonnelId:3.1", "FamilyName:3.2",
             "GivenName:3.3", "ResourceType:4.1", "StartDateTime:6.1", "Duration:9",
             "DurationUnits:10.1"});
      table("MSA", "Acknowledgment", "The acknowledgment of a message",
            {"AcknowledgmentCode:1", "MessageControlId:2", "TextMessage:3"});
      table("ERR", "Error", "One row per reported error",
            {"SegmentId:2.1", "SegmentSequence:2.2", "FieldPosition:2.3", "ErrorCode:3.1",
             "ErrorText:3.2", "Severity:4", "DiagnosticInformation:7", "UserMessage:8"});
   }

   // Message grammar helpers: a segment or group below Parent.
   static VXMmessageGrammar* add(VXMmessageGrammar* pParent, VXMsegmentGrammar* pSegment,
                                 bool Optional, bool Repeating)
   {
      VXMmessageGrammar* pItem = pParent->insertSegmentNode(pSegment, npos);
      pItem->setIsOptional(Optional);
      pItem->setIsRepeating(Repeating);
      return pItem;
   }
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
      for (unsigned i = 0; i < pItem->countOfSubGrammar(); ++i)
      {
         VXMmessageGrammar* pChild = pItem->subGrammar(i);
         Node.addSubGrammarAt(Node.countOfSubGrammar());
         VXMtableGrammarInternal* pNode = Node.subGrammar(Node.countOfSubGrammar() - 1);
         if (!pChild->isNode())
         {
            pNode->setName(pChild->grammarName());
            pNode->setMessageGrammar(pChild);
            mirror(*pNode, pChild);
            continue;
         }
         const std::string Segment = pChild->segment()->name().c_str();
         pNode->setIsNode(true);
         pNode->setTable(Tables.at(Segment));
         pNode->setMessageGrammar(pChild);
         if (Segment == "PID" && IdentifierTable)
         {
            Node.addSubGrammarAt(Node.countOfSubGrammar());
            VXMtableGrammarInternal* pIds = Node.subGrammar(Node.countOfSubGrammar() - 1);
            pIds->setIsNode(true);
            pIds->setTable(IdentifierTable);
            pIds->setMessageGrammar(pChild);
            pIds->setMessageGrammarFieldIndex(2);
         }
      }
   }

   VXMmessageDefinitionInternal* message(const char* Name, const char* Description,
                                         const char* Code, const char* Trigger)
   {
      VXMmessageDefinitionInternal* pMessage = Engine.message(Engine.addMessage());
      pMessage->setName(Name);
      pMessage->setDescription(Description);
      // A segment the definition does not know fails the message: dropping it would lose data.
      pMessage->setIgnoreUnknownSegments(false);
      pMessage->addIdentifier();
      pMessage->setIdentSegment(0, "MSH");
      pMessage->setIdentValue(0, (std::string("^") + Code + "$").c_str());
      pMessage->identAddress(0).setNodeAndRepeatIndex(0, 8, 0);
      pMessage->identAddress(0).setNodeAndRepeatIndex(1, 0, 0);
      if (Trigger)
      {
         pMessage->addIdentifier();
         pMessage->setIdentSegment(1, "MSH");
         pMessage->setIdentValue(1, (std::string("^") + Trigger + "$").c_str());
         pMessage->identAddress(1).setNodeAndRepeatIndex(0, 8, 0);
         pMessage->identAddress(1).setNodeAndRepeatIndex(1, 1, 0);
      }
      add(&pMessage->messageGrammar(), seg("MSH"), false, false);
      return pMessage;
   }

   void finish(VXMmessageDefinitionInternal* pMessage)
   {
      VXMtableGrammarInternal& Root = pMessage->tableGrammar();
      Root.setMessageGrammar(&pMessage->messageGrammar());
      mirror(Root, &pMessage->messageGrammar());
   }

   void buildAdt(const char* Name, const char* Trigger, const char* Description)
   {
      VXMmessageDefinitionInternal* pMessage = message(Name, Description, "ADT", Trigger);
      VXMmessageGrammar* pRoot = &pMessage->messageGrammar();
      add(pRoot, seg("EVN"), false, false);
      add(pRoot, seg("PID"), false, false);
      add(pRoot, seg("PD1"), true, false);
      add(pRoot, seg("NK1"), true, true);
      add(pRoot, seg("PV1"), false, false);
      add(pRoot, seg("PV2"), true, false);
      add(pRoot, seg("OBX"), true, true);
      add(pRoot, seg("AL1"), true, true);
      add(pRoot, seg("DG1"), true, true);
      VXMmessageGrammar* pInsurance = group(pRoot, "INSURANCE", true, true);
      add(pInsurance, seg("IN1"), false, false);
      finish(pMessage);
   }

   void buildOru()
   {
      VXMmessageDefinitionInternal* pMessage =
          message("ORU_R01", "Unsolicited observation results", "ORU", "R01");
      VXMmessageGrammar* pRoot = &pMessage->messageGrammar();
      VXMmessageGrammar* pPatient = group(pRoot, "PATIENT", true, false);
      add(pPatient, seg("PID"), false, false);
      add(pPatient, seg("PD1"), true, false);
      add(pPatient, seg("NTE"), true, true);
      add(pPatient, seg("NK1"), true, true);
      VXMmessageGrammar* pVisit = group(pPatient, "VISIT", true, false);
      add(pVisit, seg("PV1"), false, false);
      add(pVisit, seg("PV2"), true, false);
      VXMmessageGrammar* pOrder = group(pRoot, "ORDER_OBSERVATION", false, true);
      add(pOrder, seg("ORC"), true, false);
      add(pOrder, seg("OBR"), false, false);
      add(pOrder, seg("NTE"), true, true);
      VXMmessageGrammar* pObservation = group(pOrder, "OBSERVATION", true, true);
      add(pObservation, seg("OBX"), false, false);
      add(pObservation, seg("NTE"), true, true);
      finish(pMessage);
   }

   void buildOrm()
   {
      VXMmessageDefinitionInternal* pMessage =
          message("ORM_O01", "General order message", "ORM", "O01");
      VXMmessageGrammar* pRoot = &pMessage->messageGrammar();
      add(pRoot, seg("NTE"), true, true);
      VXMmessageGrammar* pPatient = group(pRoot, "PATIENT", true, false);
      add(pPatient, seg("PID"), false, false);
      add(pPatient, seg("PD1"), true, false);
      add(pPatient, seg("NTE"), true, true);
      VXMmessageGrammar* pVisit = group(pPatient, "PATIENT_VISIT", true, false);
      add(pVisit, seg("PV1"), false, false);
      add(pVisit, seg("PV2"), true, false);
      VXMmessageGrammar* pInsurance = group(pPatient, "INSURANCE", true, true);
      add(pInsurance, seg("IN1"), false, false);
      add(pPatient, seg("AL1"), true, true);
      VXMmessageGrammar* pOrder = group(pRoot, "ORDER", false, true);
      add(pOrder, seg("ORC"), false, false);
      VXMmessageGrammar* pDetail = group(pOrder, "ORDER_DETAIL", true, false);
      add(pDetail, seg("OBR"), false, false);
      add(pDetail, seg("NTE"), true, true);
      add(pDetail, seg("DG1"), true, true);
      VXMmessageGrammar* pObservation = group(pDetail, "OBSERVATION", true, true);
      add(pObservation, seg("OBX"), false, false);
      add(pObservation, seg("NTE"), true, true);
      finish(pMessage);
   }

   void buildSiu()
   {
      VXMmessageDefinitionInternal* pMessage =
          message("SIU_S12", "Notification of new appointment booking", "SIU", "S12");
      VXMmessageGrammar* pRoot = &pMessage->messageGrammar();
      add(pRoot, seg("SCH"), false, false);
      add(pRoot, seg("NTE"), true, true);
      VXMmessageGrammar* pPatient = group(pRoot, "PATIENT", true, true);
      add(pPatient, seg("PID"), false, false);
      add(pPatient, seg("PD1"), true, false);
      add(pPatient, seg("PV1"), true, false);
      add(pPatient, seg("PV2"), true, false);
      add(pPatient, seg("OBX"), true, true);
      add(pPatient, seg("DG1"), true, true);
      VXMmessageGrammar* pResources = group(pRoot, "RESOURCES", false, true);
      add(pResources, seg("RGS"), false, false);
      const char* Kinds[][2] = {{"SERVICE", "AIS"},
                                {"GENERAL_RESOURCE", "AIG"},
                                {"LOCATION_RESOURCE", "AIL"},
                                {"PERSONNEL_RESOURCE", "AIP"}};
      for (const auto& Kind : Kinds)
      {
         VXMmessageGrammar* pGroup = group(pResources, Kind[0], true, true);
         add(pGroup, seg(Kind[1]), false, false);
         add(pGroup, seg("NTE"), true, true);
      }
      finish(pMessage);
   }

   void buildAck()
   {
      VXMmessageDefinitionInternal* pMessage =
          message("ACK", "General acknowledgment", "ACK", nullptr);
      VXMmessageGrammar* pRoot = &pMessage->messageGrammar();
      add(pRoot, seg("MSA"), false, false);
      add(pRoot, seg("ERR"), true, true);
      finish(pMessage);
      Engine.setAckMessageIndex(Engine.currentConfig(), Engine.countOfMessage() - 1);
   }

};
} // namespace

void VXJbuildSampleDefinition(VXMengineInternal& Engine)
{
   SampleBuilder Builder(Engine);
   Engine.setVmdDescription("Sample definition: common HL7 v2 ADT, ORU, ORM, SIU and ACK messages");
   // Messages translated to XML come out in the HL7 standard encoding.
   Engine.config().setXmlEncoder("STANDARD VER 2");
   // A value that does not fit its field's type fails the message instead of being read as
   // well as it can be ("1A" in a number field would give 1).
   Engine.setRejectBadSegmentGrammarFlag(true);
   Builder.buildComposites();
   Builder.buildSegments();
   Builder.buildTables();
   Builder.buildAdt("ADT_A01", "A01", "Admit/visit notification");
   Builder.buildAdt("ADT_A04", "A04", "Register a patient");
   Builder.buildAdt("ADT_A08", "A08", "Update patient information");
   Builder.buildOru();
   Builder.buildOrm();
   Builder.buildSiu();
   Builder.buildAck();
}
