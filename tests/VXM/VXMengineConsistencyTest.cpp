// A seeded random walk over configurations, messages, match orders, tables, columns and map
// sets. After every step the engine is compared with a plain model of what it should hold:
// every message and table definition must keep one part per configuration, in configuration
// order, and the parts must stay with their configurations (each carries a script tag naming
// its configuration and owner).
#include "../../src/VXM/VXMengineInternal.h"

#include "../../src/VXM/VXMcolumnDefinition.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMengineConfig.h"
#include "../../src/VXM/VXMmessageConfig.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMtableConfig.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"
#include "VXMtestSupport.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// Stands for "no message" in the engine's calls, both when a catch-all or acknowledgement is
// cleared and when an acknowledgement index is read back. The model itself writes -1 for a missing
// acknowledgement, and check() converts between the two.
const uint32_t None = 0xFFFFFFFF;

// Holds ids where the engine holds indexes. An id never changes, so removing a message or
// configuration needs no renumbering here, and a part that stayed with the wrong index shows up as
// a mismatch.
struct ModelConfig
{
   int Id;
   std::string Name;
   std::vector<int> Order; // message ids
   // Says that the last entry of Order matches everything. It names no message, so a reordering
   // can hand the role to a different one.
   bool CatchAll = false;
   int Ack = -1; // message id
};

struct ModelTable
{
   int Id;
   std::vector<int> Columns;        // column ids
   // Keyed by id rather than position, so deleting one configuration leaves the counts of the
   // others in place.
   std::map<int, unsigned> MapSets; // configuration id -> count of map sets
};

// Builds a one-line script comment that is unique to an owner and configuration: tag("m", 5, 1)
// gives "# m5 c1" and a line end.
std::string tag(const char* Kind, int Owner, int Config)
{
   return "# " + std::string(Kind) + std::to_string(Owner) + " c" + std::to_string(Config) + "\r\n";
}

class VXMengineConsistency
{
public:
   // The engine starts with one configuration called "default", so the model must too. The member
   // initialisers have run by now, so that configuration gets id 1.
   explicit VXMengineConsistency(unsigned Seed) : Random(Seed)
   {
      Configs.push_back({NextId++, "default"});
   }

   // Choices that share a body come up twice as often, which makes additions outweigh removals so
   // that the engine fills up during the walk.
   void run(unsigned Steps)
   {
      for (unsigned Step = 0; Step < Steps; ++Step)
      {
         // The count must equal the number of case labels below, 0 to 16; a new operation needs
         // both changed.
         const unsigned Choice = pick(17);
         SCOPED_TRACE("step " + std::to_string(Step) + " choice " + std::to_string(Choice));
         switch (Choice)
         {
         case 0:
         case 1:
            addConfig();
            break;
         case 2:
            renameConfig();
            break;
         case 3:
            selectConfig();
            break;
         case 4:
            deleteConfig();
            break;
         case 5:
         case 6:
            addMessage();
            break;
         case 7:
            removeMessage();
            break;
         case 8:
            moveInMatchOrder();
            break;
         case 9:
            setCatchAll();
            break;
         case 10:
            setAck();
            break;
         case 11:
            addTable();
            break;
         case 12:
            removeTable();
            break;
         case 13:
         case 14:
            addColumn();
            break;
         case 15:
            removeOrMoveColumn();
            break;
         case 16:
            addMapSet();
            break;
         }
         check();
         // An ASSERT in check() leaves only check(), so the walk has to stop itself here. Once
         // model and engine differ, later steps would only repeat the same failure.
         if (::testing::Test::HasFailure())
            return;
      }
   }

private:
   // Both bounds are inclusive, hence the -1. Count must be at least 1, since 0 would wrap round
   // to the largest unsigned value; callers return early on an empty list or add 1.
   unsigned pick(unsigned Count)
   {
      return std::uniform_int_distribution<unsigned>(0, Count - 1)(Random);
   }

   int messageIndexOf(int Id) const
   {
      auto It = std::find(Messages.begin(), Messages.end(), Id);
      return It == Messages.end() ? -1 : static_cast<int>(It - Messages.begin());
   }

   // Reads the ids from the model, so the message and configuration must already be in both model
   // and engine at these indexes.
   void tagMessage(unsigned MessageIndex, unsigned ConfigIndex)
   {
      Engine.message(MessageIndex)
          ->setIncomingEquation(ConfigIndex,
                                tag("m", Messages[MessageIndex], Configs[ConfigIndex].Id).c_str());
   }

   void tagColumn(unsigned TableIndex, unsigned ColumnIndex, unsigned ConfigIndex)
   {
      Engine.table(TableIndex)
          ->setIncomingEquation(
              ConfigIndex, ColumnIndex,
              tag("k", Tables[TableIndex].Columns[ColumnIndex], Configs[ConfigIndex].Id).c_str());
   }

   void addConfig()
   {
      ModelConfig Config{NextId++, ""};
      Config.Name = "c" + std::to_string(Config.Id);
      // A new configuration is expected to list all messages in index order, whatever order the
      // other configurations use.
      Config.Order = Messages;
      Configs.push_back(Config);
      Engine.addConfig(Config.Name.c_str());
      // The loaders fill empty match orders this way.
      Engine.initEmptyMatchOrders();
      const unsigned Last = Configs.size() - 1;
      // Only the new parts are tagged. The tags of older configurations are left alone, so check()
      // proves that the addition did not disturb them.
      for (unsigned m = 0; m < Messages.size(); ++m)
         tagMessage(m, Last);
      for (unsigned t = 0; t < Tables.size(); ++t)
      {
         // Existing tables gain one map set for the new configuration, even if others have been
         // given more.
         Tables[t].MapSets[Config.Id] = 1;
         for (unsigned c = 0; c < Tables[t].Columns.size(); ++c)
            tagColumn(t, c, Last);
      }
   }

   void renameConfig()
   {
      const unsigned i = pick(Configs.size());
      Configs[i].Name = "r" + std::to_string(NextId++);
      Engine.renameConfig(i, Configs[i].Name.c_str());
   }

   void selectConfig()
   {
      Current = pick(Configs.size());
      Engine.setCurrentConfig(Current);
   }

   void deleteConfig()
   {
      // At least one configuration always remains, which pick(Configs.size()) and Configs[Current]
      // rely on.
      if (Configs.size() < 2)
         return;
      const unsigned i = pick(Configs.size());
      // Must come before the erase below, while Configs[i] still names the configuration being
      // deleted.
      for (ModelTable& Table : Tables)
         Table.MapSets.erase(Configs[i].Id);
      Configs.erase(Configs.begin() + i);
      Engine.deleteConfig(i);
      // With three configurations and Current 2, deleting 0 moves the same configuration to index
      // 1. If the current one itself is deleted, the index stays and now names its successor.
      if (Current > i)
         --Current;
      // The last configuration was current: the one before it takes over.
      if (Current >= Configs.size())
         Current = Configs.size() - 1;
   }

   void addMessage()
   {
      const int Id = NextId++;
      const unsigned Index = Engine.addMessage();
      EXPECT_EQ(Messages.size(), Index);
      Messages.push_back(Id);
      Engine.message(Index)->setName(("M" + std::to_string(Id)).c_str());
      for (unsigned i = 0; i < Configs.size(); ++i)
      {
         std::vector<int>& Order = Configs[i].Order;
         // The catch-all has to stay last, so the new message goes just before it: {4, 7} with 7
         // as catch-all becomes {4, 9, 7} when 9 is added. Without a catch-all the message is
         // appended.
         if (Configs[i].CatchAll && !Order.empty())
            Order.insert(Order.end() - 1, Id);
         else
            Order.push_back(Id);
         tagMessage(Index, i);
      }
   }

   void removeMessage()
   {
      if (Messages.empty())
         return;
      const unsigned Index = pick(Messages.size());
      const int Id = Messages[Index];
      for (ModelConfig& Config : Configs)
      {
         if (Config.Ack == Id)
            Config.Ack = -1;
         // The search always succeeds: each order is a permutation of Messages, because additions
         // and removals touch all configurations and moves only rearrange.
         auto It = std::find(Config.Order.begin(), Config.Order.end(), Id);
         // Removing the last entry ends the catch-all; the entry before it does not inherit the
         // role. The test must precede the erase, which invalidates It.
         if (It + 1 == Config.Order.end())
            Config.CatchAll = false;
         Config.Order.erase(It);
      }
      Messages.erase(Messages.begin() + Index);
      Engine.removeMessage(Index);
   }

   // Walks the current configuration's order. A position equal to the length gives a null place,
   // which the insertion takes as "at the end".
   COLlistPlace placeAt(unsigned Position)
   {
      COLlistPlace Place = Engine.firstMessage();
      while (Position-- > 0 && Place)
         Place = Engine.nextMessage(Place);
      return Place;
   }

   void moveInMatchOrder()
   {
      std::vector<int>& Order = Configs[Current].Order;
      if (Order.empty())
         return;
      const unsigned From = pick(Order.size());
      const unsigned To = pick(Order.size());
      const uint32_t Index = Engine.removeFromMatchOrder(placeAt(From));
      // placeAt(To) runs on the already shortened list. Moving 0 to 2 in {a, b, c} leaves {b, c},
      // place 2 is null, and the entry is appended to give {b, c, a}. CatchAll is left as it was,
      // so the flag stays with the position.
      Engine.insertMessageInMatchOrder(placeAt(To), Index);
      const int Id = Order[From];
      Order.erase(Order.begin() + From);
      Order.insert(Order.begin() + To, Id);
   }

   void setCatchAll()
   {
      ModelConfig& Config = Configs[Current];
      // The one extra value means "no catch-all"; with no messages it is the only outcome.
      const unsigned Index = pick(Messages.size() + 1);
      if (Config.Order.empty())
         Config.Order = Messages;
      if (Index >= Messages.size())
      {
         Engine.setIgnoreMessageIndex(None);
         Config.CatchAll = false;
         return;
      }
      Engine.setIgnoreMessageIndex(Index);
      Config.CatchAll = true;
      // Choosing a catch-all moves that message to the end and keeps the rest in sequence: picking
      // 7 in {4, 7, 9} gives {4, 9, 7}.
      auto It = std::find(Config.Order.begin(), Config.Order.end(), Messages[Index]);
      if (It != Config.Order.end())
         Config.Order.erase(It);
      Config.Order.push_back(Messages[Index]);
   }

   void setAck()
   {
      // Acknowledgements are set by configuration index, so the choice is not limited to the
      // current one.
      const unsigned i = pick(Configs.size());
      const unsigned Index = pick(Messages.size() + 1);
      Engine.setAckMessageIndex(i, Index < Messages.size() ? Index : None);
      Configs[i].Ack = Index < Messages.size() ? Messages[Index] : -1;
   }

   void addTable()
   {
      ModelTable Table{NextId++, {}, {}};
      for (const ModelConfig& Config : Configs)
         Table.MapSets[Config.Id] = 1;
      Tables.push_back(Table);
      const unsigned Index = Engine.addTable();
      EXPECT_EQ(Tables.size() - 1, Index);
      Engine.table(Index)->setTableName(("T" + std::to_string(Table.Id)).c_str());
   }

   void removeTable()
   {
      if (Tables.empty())
         return;
      const unsigned Index = pick(Tables.size());
      Tables.erase(Tables.begin() + Index);
      Engine.removeTable(Index);
   }

   void addColumn()
   {
      if (Tables.empty())
         return;
      const unsigned t = pick(Tables.size());
      std::vector<int>& Columns = Tables[t].Columns;
      // Covers each insertion point, the append position, and one value beyond it that is sent as
      // 0xFFFFFFFF to ask for an append.
      const unsigned Position = pick(Columns.size() + 2);
      const int Id = NextId++;
      const unsigned Index =
          Engine.table(t)->addColumn(("k" + std::to_string(Id)).c_str(), VXMstringType,
                                     Position > Columns.size() ? 0xFFFFFFFF : Position);
      Columns.insert(Columns.begin() + Index, Id);
      // Columns has already grown, so size() - 1 is the old count. With two columns before the
      // call, position 3 is sent as 0xFFFFFFFF and index 2 is expected.
      EXPECT_EQ(Position > Columns.size() - 1 ? Columns.size() - 1 : Position, Index);
      for (unsigned i = 0; i < Configs.size(); ++i)
         tagColumn(t, Index, i);
   }

   void removeOrMoveColumn()
   {
      if (Tables.empty())
         return;
      const unsigned t = pick(Tables.size());
      std::vector<int>& Columns = Tables[t].Columns;
      if (Columns.empty())
         return;
      const unsigned From = pick(Columns.size());
      const unsigned To = pick(Columns.size());
      // Equal picks mean removal, so a single column is always removed and longer lists are mostly
      // reordered.
      if (From == To)
      {
         Engine.table(t)->removeColumn(From);
         Columns.erase(Columns.begin() + From);
         return;
      }
      Engine.table(t)->moveColumn(From, To);
      const int Id = Columns[From];
      Columns.erase(Columns.begin() + From);
      // To is the final index of the column, counted after it has been taken out.
      Columns.insert(Columns.begin() + To, Id);
   }

   void addMapSet()
   {
      if (Tables.empty())
         return;
      const unsigned t = pick(Tables.size());
      Engine.table(t)->addMapSet();
      // Only the current configuration gains a map set; the other counts must stay unchanged.
      ++Tables[t].MapSets[Configs[Current].Id];
   }

   // ASSERT guards the counts that later indexes depend on, while EXPECT lets the remaining
   // comparisons go on.
   void check()
   {
      const unsigned N = Configs.size();
      ASSERT_EQ(N, Engine.countOfConfig());
      ASSERT_EQ(Current, Engine.currentConfig());
      for (unsigned i = 0; i < N; ++i)
      {
         const ModelConfig& Config = Configs[i];
         const VXMengineConfig& Actual = Engine.engineConfig(i);
         EXPECT_EQ(Config.Name, Actual.name().c_str());
         std::vector<int> Order;
         for (COLlistPlace p = Actual.firstMessage(); p; p = Actual.nextMessage(p))
            Order.push_back(Messages.at(Actual.messageIndexFromMatchIndex(p)));
         EXPECT_EQ(Config.Order, Order) << "match order of configuration " << i;
         EXPECT_EQ(Config.CatchAll, Actual.lastMessageMatchesAll());
         // The index is worked out afresh each time: if the message with index 2 acknowledges and
         // message 0 is removed, the engine must now report 1.
         EXPECT_EQ(Config.Ack < 0 ? None : static_cast<uint32_t>(messageIndexOf(Config.Ack)),
                   Engine.ackMessageIndex(i));
      }
      ASSERT_EQ(Messages.size(), Engine.countOfMessage());
      for (unsigned m = 0; m < Messages.size(); ++m)
      {
         VXMmessageDefinitionInternal* pMessage = Engine.message(m);
         EXPECT_EQ("M" + std::to_string(Messages[m]), pMessage->name().c_str());
         ASSERT_EQ(N, pMessage->countOfConfig());
         ASSERT_EQ(N, pMessage->tableGrammar().countOfConfig());
         for (unsigned i = 0; i < N; ++i)
         {
            EXPECT_EQ(tag("m", Messages[m], Configs[i].Id), pMessage->incomingEquation(i).c_str());
            VXMmessageGrammar& Root = pMessage->messageConfig(i).messageGrammar();
            EXPECT_EQ(pMessage, Root.message());
            // Compares addresses: the message's table grammar must refer to the very root grammar
            // held by the same configuration's part.
            EXPECT_EQ(&Root, pMessage->tableGrammar().messageGrammarOfConfig(i));
         }
      }
      ASSERT_EQ(Tables.size(), Engine.countOfTable());
      for (unsigned t = 0; t < Tables.size(); ++t)
      {
         const ModelTable& Model = Tables[t];
         VXMtableDefinitionInternal* pTable = Engine.table(t);
         EXPECT_EQ("T" + std::to_string(Model.Id), pTable->tableName().c_str());
         ASSERT_EQ(N, pTable->countOfConfig());
         ASSERT_EQ(Model.Columns.size(), pTable->countOfColumn());
         for (unsigned c = 0; c < Model.Columns.size(); ++c)
         {
            EXPECT_EQ("k" + std::to_string(Model.Columns[c]), pTable->columnName(c).c_str());
            ASSERT_EQ(N, pTable->column(c).countOfConfig());
         }
         for (unsigned i = 0; i < N; ++i)
         {
            const VXMtableConfig& TableConfig = pTable->tableConfig(i);
            ASSERT_EQ(Model.MapSets.at(Configs[i].Id), TableConfig.countOfMapSet());
            for (unsigned s = 0; s < TableConfig.countOfMapSet(); ++s)
               EXPECT_EQ(Model.Columns.size(), TableConfig.mapSet(s).countOfMapItem());
            // Counts alone would still agree if two configurations had swapped parts; the tags
            // would not.
            for (unsigned c = 0; c < Model.Columns.size(); ++c)
               EXPECT_EQ(tag("k", Model.Columns[c], Configs[i].Id),
                         pTable->incomingEquation(i, c).c_str());
         }
      }
   }

   std::mt19937 Random;
   VXMengineInternal Engine;
   std::vector<ModelConfig> Configs;
   std::vector<int> Messages;
   std::vector<ModelTable> Tables;
   unsigned Current = 0;
   int NextId = 1;
};
} // namespace

TEST(VXMengineConsistency, SeededRandomEditsKeepThePerConfigurationPartsInStep)
{
   // Each seed gets a fresh engine and model, and the traces name the seed and step that failed.
   for (unsigned Seed : {1u, 2u, 3u})
   {
      SCOPED_TRACE("seed " + std::to_string(Seed));
      VXMengineConsistency Walk(Seed);
      Walk.run(250);
   }
}
