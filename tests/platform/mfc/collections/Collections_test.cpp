/*
 * Pins down how the array, list and map classes behave at their edges: growing past the end,
 * adding a container to itself, and removing entries while walking. Lists and maps are walked by a
 * POSITION that the GetNext, GetPrev and GetNextAssoc calls move on and that becomes null at the
 * end. Since it has moved on before the caller sees the entry, that entry may be removed inside
 * the loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/collections/DWordArray.h"
#include "platform/mfc/collections/MapPtrToPtr.h"
#include "platform/mfc/collections/MapStringToString.h"
#include "platform/mfc/collections/PtrList.h"
#include "platform/mfc/collections/StringArray.h"
#include "platform/mfc/collections/StringList.h"

namespace {

std::vector<std::string> Items(const CStringList& list)
{
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.emplace_back(list.GetNext(pos));
    return out;
}

TEST(CollectionsTest, ArrayEditing)
{
    CStringArray a;
    EXPECT_EQ(a.Add("b"), 0);
    EXPECT_EQ(a.Add(CString("d")), 1);
    a.InsertAt(0, "a");
    // Inserts two copies of the same value, giving a, b, c, c, d; the next insert at 7 therefore
    // leaves 5 and 6 empty.
    a.InsertAt(2, "c", 2);
    a.InsertAt(7, "x");  // past the end: grows with empty strings first
    ASSERT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a[0] + a[1] + a[2] + a[3] + a[4] + a[5] + a[6] + a[7], "abccdx");
    // Takes out c, c and d, so the two empty strings move down to 2 and 3 and x to 4.
    a.RemoveAt(2, 3);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[1] + "|" + a[2] + "|" + a[4], "b||x");
    // A count that runs past the end is cut to what is there, leaving just the first element.
    a.RemoveAt(1, 100);
    EXPECT_EQ(a.GetSize(), 1);
    a.SetAtGrow(3, "z");
    EXPECT_EQ(a.GetUpperBound(), 3);
    EXPECT_EQ(a[3], "z");

    CStringArray b;
    b.Add("q");
    // Append returns the index of the first element it added, which is the old size.
    EXPECT_EQ(b.Append(a), 1);
    EXPECT_EQ(b.GetSize(), 5);
    b.InsertAt(1, &b);  // inserting an array into itself copies it first
    EXPECT_EQ(b.GetSize(), 10);
    EXPECT_EQ(b[1], "q");

    CDWordArray d;
    d.SetSize(3);
    // Elements made by SetSize start at zero.
    EXPECT_EQ(d[0] + d[1] + d[2], 0u);
    d.Add(d[0] + 7);
    EXPECT_EQ(d.GetData()[3], 7u);
}

TEST(CollectionsTest, ListOrderAndRemovalDuringIteration)
{
    CStringList list;
    list.AddTail("c");
    list.AddHead("b");
    POSITION d = list.AddTail("d");
    list.AddHead("a");
    list.InsertAfter(d, "e");
    // Inserting before the head has to make the new node the head, just as inserting after the
    // tail d made e the tail.
    list.InsertBefore(list.GetHeadPosition(), "0");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"0", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(list.GetCount(), 6);

    // The usual pattern: keep the position of the current node, then remove it.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION current = pos;
        // item refers to the string inside the node, so it must not be used after RemoveAt. The
        // three values removed are the head, a middle node and the tail, which each relink
        // differently.
        const CString& item = list.GetNext(pos);
        if (item == "0" || item == "c" || item == "e")
            list.RemoveAt(current);
    }
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(list.GetTail(), "d");

    EXPECT_EQ(list.GetAt(list.Find("b")), "b");
    // The search starts after the given position, so the one b does not find itself again.
    EXPECT_EQ(list.Find("b", list.Find("b")), nullptr);
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), "d");
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.RemoveHead(), "a");
    EXPECT_EQ(list.RemoveTail(), "d");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b"}));

    std::vector<std::string> backwards;
    CStringList other;
    other.AddTail("x");
    other.AddTail("y");
    // The added list keeps its own order at the head too: x, y, b and not y, x, b.
    list.AddHead(&other);
    list.AddTail(&other);
    for (POSITION pos = list.GetTailPosition(); pos;)
        backwards.emplace_back(list.GetPrev(pos));
    EXPECT_EQ(backwards, (std::vector<std::string>{"y", "x", "b", "y", "x"}));
    // Adding a list to itself must stop at the count it had at the start: 5 becomes 10, then 20.
    list.AddTail(&list);
    list.AddHead(&list);
    EXPECT_EQ(list.GetCount(), 20);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CollectionsTest, MapIteratesByBucketThenNewestFirst)
{
    CMapPtrToPtr map;
    map.InitHashTable(17);
    // Keys hash to (key >> 4) % 17: 0x10 and 0x120 share bucket 1; 0x20 is bucket 2.
    auto key = [](uintptr_t k) { return reinterpret_cast<void*>(k); };
    map[key(0x20)] = key(2);
    map[key(0x10)] = key(1);
    map[key(0x120)] = key(3);
    map.SetAt(key(0x10), key(11));  // updating keeps the association where it is

    std::vector<uintptr_t> order;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        void* k;
        void* v;
        map.GetNextAssoc(pos, k, v);
        order.push_back(reinterpret_cast<uintptr_t>(k));
        if (k == key(0x120)) {
            EXPECT_TRUE(map.RemoveKey(k));  // removing the current one is safe
        }
    }
    // Within bucket 1 the later key 0x120 comes before 0x10; bucket 2 follows, although 0x20 was
    // added first.
    EXPECT_EQ(order, (std::vector<uintptr_t>{0x120, 0x10, 0x20}));
    EXPECT_EQ(map.GetCount(), 2);
    void* v = nullptr;
    EXPECT_TRUE(map.Lookup(key(0x10), v));
    EXPECT_EQ(v, key(11));
    EXPECT_FALSE(map.Lookup(key(0x120), v));
    EXPECT_FALSE(map.RemoveKey(key(0x120)));
}

TEST(CollectionsTest, StringMap)
{
    CMapStringToString map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    CString value;
    EXPECT_FALSE(map.Lookup("x", value));
    EXPECT_FALSE(map.RemoveKey("x"));
    map.SetAt("Okay", "1");
    map["Unbalanced"] = "2";
    map.SetAt("okay", "3");  // keys compare byte-wise
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.Lookup("Okay", value));
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(map.RemoveKey("Okay"));
    EXPECT_FALSE(map.Lookup("Okay", value));
    EXPECT_EQ(map.GetCount(), 2);
    int seen = 0;
    for (POSITION pos = map.GetStartPosition(); pos; ++seen) {
        CString k, v;
        map.GetNextAssoc(pos, k, v);
        // The key exists, so operator[] looks it up without adding an entry during the walk.
        EXPECT_EQ(map[k], v);
    }
    EXPECT_EQ(seen, 2);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}

}  // namespace
