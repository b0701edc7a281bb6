// The list of windows in which Sinhala mode was turned on.
#include <vector>

#include "input/WindowLanguages.h"
#include "tests/unit/TestSupport.h"

namespace {

using List = std::vector<std::uint32_t>;

// The tests compare the whole of the global SinhalaWindows, so they rely on the base fixture to
// begin each one with an empty list.
class WindowList : public testing_support::FreshDesktop {};

TEST_F(WindowList, RemoveWindowTakesOutOnlyTheFirstOccurrenceAndKeepsTheOrder) {
    const struct {
        List before;
        platform::WindowHandle removed;
        List after;
    } cases[] = {
        {{}, 1, {}},
        {{1, 2, 3}, 9, {1, 2, 3}},
        {{1, 2, 3}, 3, {1, 2}},
        {{1, 2, 3}, 1, {2, 3}},
        {{1, 2, 3}, 2, {1, 3}},
        {{4, 5, 4, 4}, 4, {5, 4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before) + " minus " + std::to_string(c.removed));
        // Filling the list directly keeps these cases independent of AddWindow. In the last one,
        // {4, 5, 4, 4} minus 4 must give {5, 4, 4}: one call takes out one entry, and the later
        // duplicates keep their places.
        SinhalaWindows = c.before;
        RemoveWindow(c.removed);
        EXPECT_EQ(SinhalaWindows, c.after);
    }
}

TEST_F(WindowList, AddWindowAppendsWithoutLookingForDuplicates) {
    EXPECT_FALSE(ContainsWindow(3));
    AddWindow(3);
    AddWindow(7);
    AddWindow(3);
    EXPECT_EQ(SinhalaWindows, (List{3, 7, 3}));
    EXPECT_TRUE(ContainsWindow(7));
    EXPECT_FALSE(ContainsWindow(5));
    RemoveWindow(3);
    EXPECT_TRUE(ContainsWindow(3));  // the later duplicate stays
}

TEST_F(WindowList, HandlesAreKeptAsThirtyTwoBitValues) {
    AddWindow(0xFFFFFFFFu);
    EXPECT_EQ(SinhalaWindows, (List{0xFFFFFFFFu}));
    EXPECT_TRUE(ContainsWindow(0xFFFFFFFFu));
    // Differs from the stored handle only in the lowest bit, so a lossy comparison would show
    // here.
    EXPECT_FALSE(ContainsWindow(0xFFFFFFFEu));
}

TEST_F(WindowList, AWindowIsAddedOnceAndRemovedOnlyWhenListed) {
    AddWindowOnce(7);
    AddWindowOnce(7);
    EXPECT_EQ(SinhalaWindows, (List{7}));

    AddWindowOnce(9);
    EXPECT_EQ(SinhalaWindows, (List{7, 9}));

    RemoveWindow(4);  // not listed: nothing changes
    EXPECT_EQ(SinhalaWindows, (List{7, 9}));

    RemoveWindow(7);
    EXPECT_EQ(SinhalaWindows, (List{9}));
    // The handle is already gone, so a repeated removal must leave 9 in place.
    RemoveWindow(7);
    EXPECT_EQ(SinhalaWindows, (List{9}));
}

// Zero is no empty-slot marker: it is found only once it has been added, and it can be removed
// again.
TEST_F(WindowList, TheNullWindowIsStoredLikeAnyOther) {
    EXPECT_FALSE(ContainsWindow(0));
    AddWindowOnce(0);
    EXPECT_EQ(SinhalaWindows, (List{0}));
    EXPECT_TRUE(ContainsWindow(0));
    RemoveWindow(0);
    EXPECT_TRUE(SinhalaWindows.empty());
}

}  // namespace
