/*
 * Holds what one parse works with: the engine, a parser and an escaper made from its
 * configuration, the message text, the script environment and the message trees. All of it lives
 * in a private object that the context creates and deletes. A reset renews only the parser and the
 * escaper, while text, trees and environment carry over to the next operation. Two further pieces
 * of state tell users whether the untyped tree matches the last message read and whether the
 * message is in use.
 */
#include "VXPparseContext.h"

#include "../COL/COLerror.h"
#include "../COL/COLref.h"
#include "../LAG/LAGenvironment.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMengineInternal.h"
#include "VXPparser.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

#include <memory>

class VXPparseContextPrivate
{
public:
   explicit VXPparseContextPrivate(VXPparseContext* pContext) : Environment(pContext) {}

   VXMengineInternal* pEngine = nullptr;
   std::unique_ptr<VXPparser> pParser;
   std::unique_ptr<SCCescaper> pEscaper;
   COLstring Message;
   LAGenvironment Environment;
   VXMuntypedMessageTree UntypedTree;
   VXMtypedMessageTree TypedTree;
   // Counted: formatters and scripts may keep the tree of the last operation.
   COLref<VXMtypedMessageTree> pMappingTree;
   // A count rather than a flag, so that nested uses work: the message is free again only when the
   // last VXPmessageInUse has gone.
   unsigned MessageInUse = 0;
   // Why the untyped tree does not hold the last message read; null when it does.
   const char* pTreeMissing = nullptr;
   // Outlives the parsers a reset makes anew: when the trees and tables let go of a larger
   // message's room.
   COLkeptRoom KeptRoom;
};

VXPparseContext::VXPparseContext(VXMengineInternal* pEngine)
    : pMember(new VXPparseContextPrivate(this))
{
   pMember->pEngine = pEngine;
   pMember->Environment.setEngine(pEngine);
   try
   {
      reset();
   }
   catch (...)
   {
      // The destructor does not run for an object whose constructor throws, so the private object
      // must be deleted here.
      delete pMember;
      throw;
   }
}

VXPparseContext::~VXPparseContext()
{
   delete pMember;
}

void VXPparseContext::reset()
{
   COL_PRE(pMember->pEngine != NULL);
   // Both old objects go before new ones are made. If making one throws, the pointers not yet
   // refilled stay null and the accessors' preconditions catch their use.
   pMember->pParser.reset();
   pMember->pEscaper.reset();
   const VXMconfig& Config = pMember->pEngine->config();
   pMember->pParser = std::make_unique<VXPparser>(Config);
   // Each new parser has to be given the shared object again, or what it records would start
   // afresh with every reset.
   pMember->pParser->shareKeptRoom(pMember->KeptRoom);
   pMember->pEscaper = std::make_unique<SCCescaper>(Config);
   // The environment's message index keeps its value: it tells later scripts which message
   // came last. A parse forgets it before its global inbound script (VXPrunInboundScript).
}

void VXPparseContext::setEngine(VXMengineInternal* pEngine)
{
   // The parser and the escaper remain those of the earlier engine until reset is called. A null
   // engine is accepted here but not by reset.
   pMember->pEngine = pEngine;
   pMember->Environment.setEngine(pEngine);
}

VXMengineInternal* VXPparseContext::engine() const
{
   return pMember->pEngine;
}

COLstring& VXPparseContext::message()
{
   return pMember->Message;
}

const COLstring& VXPparseContext::message() const
{
   return pMember->Message;
}

void VXPparseContext::setMessage(const COLstring& Message)
{
   pMember->Message = Message;
}

VXPparser& VXPparseContext::parser()
{
   COL_PRE(pMember->pParser != NULL);
   return *pMember->pParser;
}

const VXPparser& VXPparseContext::parser() const
{
   COL_PRE(pMember->pParser != NULL);
   return *pMember->pParser;
}

SCCescaper& VXPparseContext::escaper()
{
   COL_PRE(pMember->pEscaper != NULL);
   return *pMember->pEscaper;
}

const SCCescaper& VXPparseContext::escaper() const
{
   return constEscaper();
}

const SCCescaper& VXPparseContext::constEscaper() const
{
   COL_PRE(pMember->pEscaper != NULL);
   return *pMember->pEscaper;
}

LAGenvironment& VXPparseContext::environment()
{
   return pMember->Environment;
}

const LAGenvironment& VXPparseContext::environment() const
{
   return pMember->Environment;
}

VXMuntypedMessageTree& VXPparseContext::untypedTree()
{
   return pMember->UntypedTree;
}

const VXMuntypedMessageTree& VXPparseContext::untypedTree() const
{
   return pMember->UntypedTree;
}

VXMtypedMessageTree& VXPparseContext::typedTree()
{
   return pMember->TypedTree;
}

const VXMtypedMessageTree& VXPparseContext::typedTree() const
{
   return pMember->TypedTree;
}

void VXPparseContext::markTreeRead()
{
   pMember->pTreeMissing = nullptr;
}

void VXPparseContext::forgetTree(const char* pWhy)
{
   // Null is how treeMissing says that the tree is there, so a reason must be given.
   COL_PRE(pWhy != nullptr);
   pMember->UntypedTree.clear();
   pMember->pTreeMissing = pWhy;
}

const char* VXPparseContext::treeMissing() const
{
   return pMember->pTreeMissing;
}

void VXPparseContext::resetMappingTree()
{
   // A new tree is made instead of clearing the old one, because a formatter or script may still
   // hold a reference to it. Before the first call mappingTree gives null.
   pMember->pMappingTree = new VXMtypedMessageTree();
}

VXMtypedMessageTree* VXPparseContext::mappingTree() const
{
   return pMember->pMappingTree.get();
}

bool VXPparseContext::isMessageInUse() const
{
   return pMember->MessageInUse > 0;
}

VXPmessageInUse::VXPmessageInUse(VXPparseContext& Context) : Context(Context)
{
   // The constructor and destructor pair the count, so it also drops when an exception leaves the
   // scope. The context must outlive this object.
   ++Context.pMember->MessageInUse;
}

VXPmessageInUse::~VXPmessageInUse()
{
   --Context.pMember->MessageInUse;
}
