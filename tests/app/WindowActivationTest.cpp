/*
 * Exercises how a change of window activation is passed to components as focus calls, and how
 * repeated reports of the same state are filtered. Recorder components log the calls they receive,
 * so both the receivers and the order can be compared.
 */
#include "app/WindowActivation.h"
#include "app/ActivationTracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Recorder : juce::Component
{
    // Gains are logged as 100 plus the cause and losses as the negative of that, so cause 3 gives
    // 103 and -103 and one list keeps kind, cause and order.
    void focusGained(FocusChangeType cause) override { events.push_back(100 + static_cast<int>(cause)); }
    void focusLost(FocusChangeType cause) override { events.push_back(-100 - static_cast<int>(cause)); }
    std::vector<int> events;
};
} // namespace

TEST(WindowActivation, TheComponentAtOneOneAndEachParentGetCauseThree)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Recorder outer, content, inner, elsewhere;
    outer.setBounds(0, 0, 200, 200);
    content.setBounds(0, 0, 200, 200);
    // Covers the point (1, 1); elsewhere starts at (100, 100) and must hear nothing.
    inner.setBounds(0, 0, 50, 50);
    elsewhere.setBounds(100, 100, 50, 50);
    outer.addAndMakeVisible(content);
    content.addAndMakeVisible(inner);
    content.addAndMakeVisible(elsewhere);

    notifyWindowActivation(content, false);
    notifyWindowActivation(content, true);
    for (Recorder* r : {&inner, &content, &outer})
        EXPECT_EQ(r->events, (std::vector<int>{-103, 103}));
    EXPECT_TRUE(elsewhere.events.empty());
}

TEST(WindowActivation, ContentWithoutAChildThereIsNotifiedItself)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Recorder content, child;
    content.setBounds(0, 0, 100, 100);
    // Leaves (1, 1) uncovered, so the content itself is the component found there.
    child.setBounds(50, 50, 10, 10);
    content.addAndMakeVisible(child);
    notifyWindowActivation(content, true);
    EXPECT_EQ(content.events, (std::vector<int>{103}));
    EXPECT_TRUE(child.events.empty());
}

TEST(WindowActivation, OneReportPerChange)
{
    ActivationTracker tracker;
    // Pairs of input and expected report. The tracker starts inactive, so the first false is no
    // change; after that only the switches to true and back to false count.
    const std::pair<bool, bool> steps[] = {
        {false, false}, {true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& [active, reported] : steps)
        EXPECT_EQ(tracker.changed(active), reported);
}
