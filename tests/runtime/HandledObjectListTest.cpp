/*
 * Adds fake handled objects to a CHandledObjectList and checks walks, counts, removals and lookups
 * against the expected pointers. The list registers one node per Add, so the fixture compares the
 * registry's object count before and after a test. A test therefore has to remove its nodes, or
 * delete an unlinked one itself, before TearDown runs. The fake objects belong to the fixture and
 * outlive the lists.
 */
#include "QUOR/AllocationRegistry.h"
#include "QUOR/HandledObjectList.h"

#include <gtest/gtest.h>

#include <vector>

using Quor::CHandledObjectList;

namespace {

// The handles are made-up numbers. This destructor body runs before the base destructor, which
// therefore finds NULL in the handle field.
class FakeHandled : public Quor::CHandledObject {
public:
    explicit FakeHandled(HANDLE h) { _hHandle = h; }
    ~FakeHandled() override { _hHandle = NULL; }
};

// NULL objects are kept too, so the result has one entry per node.
std::vector<Quor::CHandledObject*> Walk(const CHandledObjectList& list)
{
    std::vector<Quor::CHandledObject*> v;
    for (CHandledObjectList::Node* p = list.GetFirstNode(); p; p = list.GetNextNode(p))
        v.push_back(p->object);
    return v;
}

void RemoveAll(CHandledObjectList& list)
{
    // RemoveNode frees the node here, so the head is fetched anew instead of stepping on from a
    // freed node.
    while (list.GetFirstNode())
        list.RemoveNode(list.GetFirstNode(), true);
}

class HandledObjectListTest : public ::testing::Test {
protected:
    FakeHandled a{(HANDLE)0x11}, b{(HANDLE)0x22}, c{(HANDLE)0x33};
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    void TearDown() override { EXPECT_EQ(nObjects, Quor::CAllocationRegistry::GetObjectCount()); }
};

} // namespace

TEST_F(HandledObjectListTest, WalksInOrderOfAdding)
{
    CHandledObjectList list;
    EXPECT_EQ(nullptr, list.GetFirstNode());
    EXPECT_EQ(0u, list.GetCount());
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.Add(&a); // the same object twice
    EXPECT_EQ((std::vector<Quor::CHandledObject*>{&a, &b, &c, &a}), Walk(list));
    EXPECT_EQ(4u, list.GetCount());
    EXPECT_TRUE(Quor::CAllocationRegistry::IsObjectRegistered(list.GetFirstNode()));
    // Four nodes for three objects: the second Add of a gets its own node.
    EXPECT_EQ(nObjects + 4, Quor::CAllocationRegistry::GetObjectCount());
    RemoveAll(list);
}

TEST_F(HandledObjectListTest, RemoveNodeRelinksAndFreesOnlyItsOwnNodes)
{
    CHandledObjectList list, other;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    other.Add(&a);

    // A node of another list changes nothing.
    EXPECT_FALSE(list.RemoveNode(other.GetFirstNode(), true));
    EXPECT_EQ(3u, list.GetCount());
    EXPECT_EQ(1u, other.GetCount());
    EXPECT_EQ(nullptr, list.GetNextNode(other.GetFirstNode()));

    // The head: the second node becomes the head.
    CHandledObjectList::Node* pHead = list.GetFirstNode();
    EXPECT_TRUE(list.RemoveNode(pHead, true));
    EXPECT_EQ((std::vector<Quor::CHandledObject*>{&b, &c}), Walk(list));
    EXPECT_EQ(nullptr, list.GetFirstNode()->prev);

    // A node in the middle.
    list.Add(&a);
    CHandledObjectList::Node* pMiddle = list.GetNextNode(list.GetFirstNode());
    EXPECT_TRUE(list.RemoveNode(pMiddle, false)); // unlinked, not freed
    EXPECT_EQ((std::vector<Quor::CHandledObject*>{&b, &a}), Walk(list));
    // b and a are neighbours now, so a's back link must lead to b and not to the unlinked node.
    EXPECT_EQ(list.GetFirstNode(), list.GetFirstNode()->next->prev);
    EXPECT_EQ(nullptr, list.GetNextNode(pMiddle)); // removed: not in the list
    EXPECT_FALSE(list.RemoveNode(pMiddle, true));
    // The node was unlinked with false and is still registered; without this call TearDown would
    // count one object too many.
    Quor::CAllocationRegistry::UnregisterRecentFree(pMiddle, __FILE__, __LINE__);
    delete pMiddle;

    // The only node leaves the list empty.
    EXPECT_TRUE(other.RemoveNode(other.GetFirstNode(), true));
    EXPECT_EQ(nullptr, other.GetFirstNode());
    EXPECT_FALSE(list.RemoveNode(NULL, true));
    RemoveAll(list);
}

TEST_F(HandledObjectListTest, RemoveAndFindByObjectAndHandle)
{
    CHandledObjectList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    EXPECT_EQ(&b, list.FindByHandle((HANDLE)0x22));
    EXPECT_EQ(list.GetNextNode(list.GetFirstNode()), list.FindNodeByHandle((HANDLE)0x22));
    EXPECT_EQ(nullptr, list.FindByHandle((HANDLE)0x33));

    EXPECT_TRUE(list.Remove(&a)); // the first of the two
    EXPECT_EQ((std::vector<Quor::CHandledObject*>{&b, &a}), Walk(list));
    EXPECT_FALSE(list.Remove(&c));
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_TRUE(list.Remove(&b));
    EXPECT_FALSE(list.Remove(&b));
    EXPECT_EQ(nullptr, list.GetFirstNode());
}

TEST_F(HandledObjectListTest, NullObjectEndsCountAndHandleLookup)
{
    CHandledObjectList list;
    list.Add(&a);
    list.Add(NULL);
    list.Add(&b);
    // The NULL in the second node stops the count at 1, though the walk below passes three nodes.
    EXPECT_EQ(1u, list.GetCount());
    // b lies behind the NULL node, so its handle is not found.
    EXPECT_EQ(nullptr, list.FindByHandle((HANDLE)0x22));
    EXPECT_EQ(3u, Walk(list).size());
    RemoveAll(list);
}
