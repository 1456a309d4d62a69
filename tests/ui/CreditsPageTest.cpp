// The credits page: its table, the layout that fits the editor at base size 17 and shrinks to
// 11 on small pages, scrolling, the keys and clicks that close it, its timer and fade-in, the
// hovered name and the name spot that opens it.

#include "UiTestSupport.h"

#include "ui/views/thanks/NameSpot.h"
#include "ui/views/thanks/Page.h"

using vyra::test::mouseAt;
using vyra::thanks::Credit;
using vyra::thanks::Page;

namespace
{
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

/** A page opened over a parent of the given size, laid out in the interface face. */
struct OpenPage
{
    // The parent gets its size first, because showOver gives the page the parent's bounds and lays
    // it out from them. Left to the default, the page shows the real table; a test can pass a
    // short list instead.
    explicit OpenPage (int width, int height, const std::vector<Credit>& credits = vyra::thanks::creditsTable())
        : page (credits)
    {
        over.setSize (width, height);
        page.onClose = [this] { ++closes; };
        page.showOver (over);
    }

    bool press (int keyCode, juce::ModifierKeys mods = {}) { return page.keyPressed (juce::KeyPress (keyCode, mods, 0)); }

    // Sends one wheel move with only deltaY set. A negative value scrolls down: from the top, -1
    // brings the page to 160 px.
    void wheel (float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        page.mouseWheelMove (mouseAt (page, { 10, 10 }, { 10, 10 }, {}), details);
    }

    /** Runs the timer until `seconds` have passed on the page. */
    void runFor (float seconds)
    {
        // The millisecond of slack absorbs the rounding of the summed ticks. 2.97 s is 90 ticks of
        // 0.033 s, and a sum that ended a hair below it would otherwise cost one tick more. The
        // time counts from the opening, so a target already passed runs nothing.
        while (page.getElapsed() < seconds - 0.001f)
            page.timerCallback();
    }

    juce::Image paint() { return vyra::test::paintComponent (page, juce::Colours::black); }

    vyra::test::LookScope look { 2 };
    juce::Component over;
    Page page;
    int closes = 0;
};

// Returns the first item with exactly this text, or null. The pointer leads into the page's own
// list, so use it before another layout rebuilds that list.
const Page::CreditItem* findItem (const Page& page, const juce::String& text)
{
    for (const auto& item : page.getItems())
        if (item.text == text)
            return &item;
    return nullptr;
}

/** The largest channel difference between two images inside `area`. */
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int largest = 0;
    // Clipping keeps the reads inside the first image, so both images need the same size. An area
    // wholly outside leaves the loops nothing to do and gives 0.
    area = area.getIntersection (a.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            largest = std::max (largest, vyra::test::channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return largest;
}

juce::Rectangle<int> onScreen (const Page& page, const Page::CreditItem& item)
{
    return juce::Rectangle<float> (item.x, item.y - page.getScroll(), item.width, item.height).toNearestInt();
}
} // namespace

TEST (CreditsPage, TheTableHoldsItsSectionsInOrder)
{
    const auto& table = vyra::thanks::creditsTable();
    ASSERT_EQ (table.size(), 80u);
    EXPECT_EQ (table.front().kind, Credit::featured);
    EXPECT_EQ (table.back().kind, Credit::closing);

    struct Section
    {
        const char* heading;
        int names;
    };
    const Section sections[] = { { "FAMILY", 32 }, { "FRIENDS", 20 }, { "COMMUNITY", 3 }, { "INSPIRATION", 19 } };
    // Starts past the featured entry and moves on by one heading and its names: 1, 34, 55, 59 and
    // at last 79, the index of the closing entry. One name too many or too few puts the next
    // heading check on the wrong entry.
    size_t i = 1;
    for (const auto& s : sections)
    {
        SCOPED_TRACE (s.heading);
        ASSERT_EQ (table[i].kind, Credit::heading);
        EXPECT_STREQ (table[i].text, s.heading);
        for (int n = 1; n <= s.names; ++n)
            EXPECT_EQ (table[i + (size_t) n].kind, Credit::name);
        i += (size_t) s.names + 1;
    }
    EXPECT_EQ (i, table.size() - 1);
}

TEST (CreditsPage, FitsTheEditorAtFullSizeCentredAndStill)
{
    OpenPage open (1200, 1124);
    const auto& page = open.page;
    const auto& items = page.getItems();

    EXPECT_EQ (page.getBaseSize(), 17.0f);
    EXPECT_LE (page.getContentHeight(), 1094.0f);
    ASSERT_EQ (items.size(), 84u); // two opening lines, featured (2), 4 headings, 74 names, closing (2)
    // The content has the page height less 30 px, here 1094, and what it leaves free is split
    // evenly above and below. With 1000 px of content the first item would be at 34 + 94 / 2 = 81.
    EXPECT_FLOAT_EQ (items.front().y, 34.0f + (1094.0f - page.getContentHeight()) / 2.0f);
    EXPECT_EQ (page.footerText(), "CLICK OR ESC = CLOSE");
    EXPECT_EQ (page.maxScroll(), 0.0f);

    open.wheel (-1.0f);
    // The key counts as handled even where there is nothing to scroll, so it does not travel on to
    // the parent.
    EXPECT_TRUE (open.press (juce::KeyPress::pageDownKey));
    EXPECT_EQ (page.getScroll(), 0.0f);

    // Items follow each other in order; the names of a row sit side by side inside the width.
    const float maxWidth = 1100.0f, rowLeft = 50.0f;
    for (size_t i = 1; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].order, items[i - 1].order + 1.0f);
        if (items[i].style == Page::Style::name && items[i - 1].style == Page::Style::name && items[i].y == items[i - 1].y)
        {
            EXPECT_GT (items[i].x, items[i - 1].x + items[i - 1].width);
        }
        if (items[i].style == Page::Style::name)
        {
            // An item's box reaches 2 px past its text on each side. The text has to stay within
            // the row, from 50 to 1150, and 0.01 allows for rounding.
            EXPECT_GE (items[i].x + 2.0f, rowLeft - 0.01f);
            EXPECT_LE (items[i].x + items[i].width - 2.0f, rowLeft + maxWidth + 0.01f);
        }
    }
}

TEST (CreditsPage, ShrinksInHalfStepsUntilItFitsAndThenScrolls)
{
    float fullHeight = 0.0f;
    {
        OpenPage big (1200, 1124);
        fullHeight = big.page.getContentHeight();
    }

    struct Case
    {
        int width, height;
        float baseSize;
        const char* footer;
    };
    // Rounding up adds less than 1 px. With 1050.3 px of content the first page is 1081 high and
    // leaves 1051, which fits; the second is 1079 and leaves 1049, which does not, so the size
    // drops by one half step. The last page is too small even at 11, where shrinking ends and the
    // footer offers scrolling.
    const Case cases[] = {
        { 1200, (int) std::ceil (fullHeight) + 30, 17.0f, "CLICK OR ESC = CLOSE" },
        { 1200, (int) std::ceil (fullHeight) + 28, 16.5f, "CLICK OR ESC = CLOSE" },
        { 600, 300, 11.0f, "SCROLL = MOVE   CLICK OR ESC = CLOSE" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        OpenPage open (c.width, c.height);
        EXPECT_EQ (open.page.getBaseSize(), c.baseSize);
        EXPECT_EQ (open.page.footerText(), juce::String (c.footer));
        if (c.baseSize > 11.0f)
        {
            EXPECT_LE (open.page.getContentHeight(), (float) c.height - 30.0f);
        }
    }

    // A page shrunk below one pixel keeps its layout.
    OpenPage open (600, 300);
    const auto before = open.page.getItems().size();
    const auto height = open.page.getContentHeight();
    open.page.setSize (0, 0);
    EXPECT_EQ (open.page.getItems().size(), before);
    EXPECT_EQ (open.page.getContentHeight(), height);
}

TEST (CreditsPage, ScrollsByKeysAndWheelNeverPastEitherEnd)
{
    OpenPage open (400, 150);
    const auto& page = open.page;
    const float limit = page.getContentHeight() - 120.0f;
    // The steps below go as far as 620, so the limit has to lie beyond that, or clamping would
    // change their numbers.
    ASSERT_GT (limit, 620.0f);
    EXPECT_FLOAT_EQ (page.maxScroll(), limit);

    struct Step
    {
        int key;
        float wheel; // used when key is 0
        float scroll;
    };
    // Page keys move by 500, arrows by 120 and the wheel by 160 for a delta of 1, and each step
    // starts where the one before ended. The second upKey is already at the top and stays there;
    // the last wheel move asks for 80 - 320 = -240 and stops at 0.
    const Step steps[] = {
        { juce::KeyPress::pageDownKey, 0, 500 },
        { juce::KeyPress::downKey, 0, 620 },
        { juce::KeyPress::upKey, 0, 500 },
        { juce::KeyPress::pageUpKey, 0, 0 },
        { juce::KeyPress::upKey, 0, 0 },
        { 0, -1.0f, 160 },
        { 0, 0.5f, 80 },
        { 0, 2.0f, 0 },
    };
    for (const auto& s : steps)
    {
        if (s.key != 0)
            EXPECT_TRUE (open.press (s.key));
        else
            open.wheel (s.wheel);
        EXPECT_FLOAT_EQ (page.getScroll(), s.scroll);
    }

    for (int i = 0; i < 10; ++i)
        open.press (juce::KeyPress::pageDownKey);
    EXPECT_FLOAT_EQ (page.getScroll(), limit);
    open.wheel (-5.0f);
    EXPECT_FLOAT_EQ (page.getScroll(), limit);
    EXPECT_EQ (open.closes, 0);

    // Reopening scrolls back to the top.
    open.page.showOver (open.over);
    EXPECT_EQ (page.getScroll(), 0.0f);
}

TEST (CreditsPage, EscapeReturnSpaceAndClicksCloseItModifiedKeysDoNot)
{
    struct Case
    {
        const char* what;
        int key;
        juce::ModifierKeys mods;
        bool handled, closes;
    };
    const Case cases[] = {
        { "Escape", juce::KeyPress::escapeKey, {}, true, true },
        { "Return", juce::KeyPress::returnKey, {}, true, true },
        { "Space", juce::KeyPress::spaceKey, {}, true, true },
        { "Shift+Escape", juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, false, false },
        { "Ctrl+Return", juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, false, false },
        { "Alt+Down", juce::KeyPress::downKey, juce::ModifierKeys::altModifier, false, false },
        { "a letter", 'a', {}, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OpenPage open (600, 300);
        EXPECT_EQ (open.press (c.key, c.mods), c.handled);
        EXPECT_EQ (open.closes, c.closes ? 1 : 0);
        // A stopped timer reports an interval of 0. The page has to stop it on closing even though
        // onClose here only counts and does not hide the page.
        EXPECT_EQ (open.page.getTimerIntervalMs() == 0, c.closes);
        // A page of this size has room to scroll, so 0 shows that Alt+Down was ignored and not
        // merely clamped.
        EXPECT_EQ (open.page.getScroll(), 0.0f);
    }

    for (auto mods : { left, right })
    {
        OpenPage open (600, 300);
        open.page.mouseUp (mouseAt (open.page, { 300, 150 }, { 300, 150 }, mods));
        EXPECT_EQ (open.closes, 1);
        EXPECT_EQ (open.page.getTimerIntervalMs(), 0);
    }

    // Left alone, closing hides the page; it stays a child for the next opening.
    juce::Component over;
    over.setSize (400, 300);
    // No onClose is set on this page, so closing takes the other path and hides it.
    Page page;
    page.showOver (over);
    EXPECT_EQ (page.getParentComponent(), &over);
    EXPECT_EQ (page.getBounds(), over.getLocalBounds());
    EXPECT_TRUE (page.isVisible());
    EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (page.isVisible());
    EXPECT_EQ (page.getTimerIntervalMs(), 0);
    page.showOver (over);
    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (over.getNumChildComponents(), 1);
}

TEST (CreditsPage, TheNameSpotOpensOnALeftReleaseInsideIt)
{
    struct Case
    {
        juce::Point<float> at;
        juce::ModifierKeys mods;
        int opens;
    };
    // The spot is 100 px wide, so the event at x 120 lies outside it. The middle case is inside
    // but comes from the right button.
    const Case cases[] = { { { 20, 10 }, left, 1 }, { { 20, 10 }, right, 0 }, { { 120, 10 }, left, 0 } };
    for (const auto& c : cases)
    {
        vyra::thanks::NameSpot spot;
        spot.setSize (100, 30);
        int opens = 0;
        spot.onClick = [&] { ++opens; };
        spot.mouseUp (mouseAt (spot, c.at, { 20, 10 }, c.mods));
        EXPECT_EQ (opens, c.opens);
    }
    vyra::thanks::NameSpot unset;
    unset.setSize (100, 30);
    unset.mouseUp (mouseAt (unset, { 20, 10 }, { 20, 10 })); // no callback: nothing happens
    EXPECT_EQ (unset.getTooltip(), "THANK YOU: the people behind this");
}

TEST (CreditsPage, TheTimerSlowsAfterThreeSecondsAndItemsFadeInInTurn)
{
    OpenPage open (1200, 1124);
    auto& page = open.page;
    EXPECT_EQ (page.getTimerIntervalMs(), 33);

    // Taken before the first tick, this is the picture that the later ones are measured against.
    const auto atStart = open.paint();
    const auto* thankYou = findItem (page, "THANK YOU");
    const auto* lastHeading = findItem (page, "INSPIRATION");
    ASSERT_NE (thankYou, nullptr);
    ASSERT_NE (lastHeading, nullptr);
    const juce::Rectangle<int> footer (0, 1100, 1200, 16);

    // Nothing before the first 0.25 s.
    for (int i = 0; i < 7; ++i)
        page.timerCallback();
    // Seven ticks of 0.033 s are the last stop before 0.25 s; an eighth would reach 0.264.
    EXPECT_NEAR (page.getElapsed(), 0.231f, 1.0e-4f);
    EXPECT_LT (largestDifference (atStart, open.paint(), page.getLocalBounds()), 8);

    // At 1 s the first items are in, the last heading (order 76) not yet, nor the footer.
    open.runFor (1.0f);
    auto image = open.paint();
    EXPECT_GT (largestDifference (atStart, image, onScreen (page, *thankYou)), 40);
    EXPECT_LT (largestDifference (atStart, image, onScreen (page, *lastHeading)), 8);
    EXPECT_LT (largestDifference (atStart, image, footer), 8);
    EXPECT_EQ (page.getTimerIntervalMs(), 33);

    // Past 3 s the timer slows to 66 ms; by then everything is in and the footer shows.
    open.runFor (2.97f);
    // 90 ticks make 2.97 s, still short of 3. The next one reaches 3.003 and changes the interval.
    EXPECT_EQ (page.getTimerIntervalMs(), 33);
    page.timerCallback();
    EXPECT_EQ (page.getTimerIntervalMs(), 66);
    image = open.paint();
    EXPECT_GT (largestDifference (atStart, image, onScreen (page, *lastHeading)), 20);
    EXPECT_GT (largestDifference (atStart, image, footer), 20);
    const float before = page.getElapsed();
    page.timerCallback();
    // A tick adds the timer's interval and not the time on the clock, so the test need not wait.
    // If the slower ticks still added 0.033, the page's time would run at half speed.
    EXPECT_NEAR (page.getElapsed() - before, 0.066f, 1.0e-5f);

    // Reopening starts the sequence again.
    page.showOver (open.over);
    EXPECT_EQ (page.getElapsed(), 0.0f);
    EXPECT_EQ (page.getTimerIntervalMs(), 33);
}

TEST (CreditsPage, ThePointerHighlightsNamesOnly)
{
    OpenPage open (1200, 1124);
    auto& page = open.page;
    const auto& items = page.getItems();
    const auto* heading = findItem (page, "FRIENDS");
    ASSERT_NE (heading, nullptr);

    int nameIndex = -1;
    for (int i = 0; i < (int) items.size(); ++i)
        if (items[(size_t) i].style == Page::Style::name)
        {
            nameIndex = i;
            break;
        }
    ASSERT_GE (nameIndex, 0);

    // Item positions belong to the content and the pointer's to the page. They agree here because
    // this page fits and is not scrolled; otherwise the scroll would have to come off y.
    auto centreOf = [&] (const Page::CreditItem& item) { return juce::Point<float> (item.x + item.width / 2, item.y + item.height / 2); };
    page.mouseMove (mouseAt (page, centreOf (items[(size_t) nameIndex]), {}, {}));
    EXPECT_EQ (page.getHoveredItem(), nameIndex);
    page.mouseMove (mouseAt (page, centreOf (*heading), {}, {}));
    EXPECT_EQ (page.getHoveredItem(), -1);
    // The hover goes back to a name first; from -1, the exit would prove nothing.
    page.mouseMove (mouseAt (page, centreOf (items[(size_t) nameIndex]), {}, {}));
    page.mouseExit (mouseAt (page, { -5, -5 }, {}, {}));
    EXPECT_EQ (page.getHoveredItem(), -1);
}

TEST (CreditsPage, ANameTooWideForARowGetsOneOfItsOwn)
{
    // A list without featured or closing entries is enough for a page. Names are laid out in upper
    // case, so the lookups below ask for them that way.
    const std::vector<Credit> credits {
        { Credit::heading, "FAMILY" },
        { Credit::name, "Short" },
        { Credit::name, "A name far too long to share a row with anybody else at all" },
        { Credit::name, "Other" },
    };
    OpenPage open (400, 600, credits);
    const auto* shortName = findItem (open.page, "SHORT");
    const auto* longName = findItem (open.page, "A NAME FAR TOO LONG TO SHARE A ROW WITH ANYBODY ELSE AT ALL");
    const auto* other = findItem (open.page, "OTHER");
    ASSERT_TRUE (shortName != nullptr && longName != nullptr && other != nullptr);

    EXPECT_LT (shortName->y, longName->y);
    EXPECT_LT (longName->y, other->y);
    // Wider than the 320 px a row has, it is centred on the row and overhangs both sides.
    const float width = longName->width - 4.0f;
    EXPECT_GT (width, 320.0f);
    // The row starts at 40 and is 320 wide. Half of the excess lies to its left, and the box adds
    // 2 px more: a text of 500 px would give 40 - 90 - 2 = -52.
    EXPECT_NEAR (longName->x, 40.0f + (320.0f - width) / 2.0f - 2.0f, 0.01f);
}
