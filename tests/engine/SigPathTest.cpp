/*
 * Checks how a signal path with one splitter and mixer pair is addressed, walked, edited and
 * selected, and which block a single chain selects by default. An address is {section, row}:
 * section 0 is the root, and 1 and 2 are the splitter's branches. Most tests build a small path of
 * lettered blocks and compare its layout as text, so "ASMB|xy|z" is the root followed by both
 * branches. Edits change the path in place, so later expectations within a test build on earlier
 * steps.
 */
#include "EngineTestSupport.h"

#include "engine/block/Mixer.h"
#include "engine/block/Splitter.h"
#include "engine/path/KeltoSigPath.h"
#include "engine/path/SigPath.h"

#include <gtest/gtest.h>

#include <map>

using namespace vexa::test;
using cv::audioprocessor::AudioProcessor;
using cv::audioprocessor::AudioProcessorGroup;

namespace
{
// A path whose blocks are named by letters.
struct NamedPath
{
    KeltoSigPath path;
    // The keys only identify blocks and do not own them. A name stays after its block has left the
    // path, which lets a test still recognise a removed block.
    std::map<AudioProcessor*, std::string> names;
    Splitter* splitter = nullptr;

    NamedPath() = default;
    // Root [A, S, M, B] with branches [x, y] and [z].
    explicit NamedPath(bool standard)
    {
        if (!standard)
            return;
        root("ASB");
        branch(1, "xy");
        branch(2, "z");
    }
    // The new block belongs to the caller until it is inserted, so a test that never inserts it
    // must hold it in a unique_ptr.
    AudioProcessor* block(const std::string& name)
    {
        AudioProcessor* deco = makeDeco("KELTO.Volume");
        names[deco] = name;
        return deco;
    }
    // The count is read again for each letter, so a block after S lands behind the mixer that came
    // with it. An M in the letters is skipped.
    void root(const std::string& letters)
    {
        for (char c : letters)
            if (c == 'S')
                addSplitter(path.getRoot()->count());
            else if (c != 'M')
                path.InsertProcessorAtPath({0, path.getRoot()->count()}, block(std::string(1, c)));
    }
    void addSplitter(int at)
    {
        splitter = makeSplitter(true);
        cv::audioprocessor::ParallelAudioProcessorGroup* group = splitter;
        path.InsertSplitter(at, group);
    }
    // The splitter must already be in the root, since sections 1 and 2 are its branches.
    void branch(int section, const std::string& letters)
    {
        for (char c : letters)
            path.InsertProcessorAtPath({section, path.GetSigpathOfSection(section)->count()},
                                       block(std::string(1, c)));
    }
    // Splitter and mixer are told by their kind, before the map is searched. An item with no name
    // reads as "branch", which is how the branch groups show up in the reverse walk.
    std::string nameOf(AudioProcessor* item)
    {
        if (item == nullptr)
            return "-";
        if (item->isSplitter())
            return "S";
        if (item->isMixer())
            return "M";
        auto found = names.find(item);
        return found != names.end() ? found->second : "branch";
    }
    // A section that does not exist gives an empty text, so a path without a splitter can still be
    // laid out, as "A||".
    std::string chain(int section)
    {
        std::string s;
        AudioProcessorGroup* g = path.GetSigpathOfSection(section);
        for (int i = 0; g != nullptr && i < g->count(); ++i)
            s += nameOf(g->itemAt(i));
        return s;
    }
    std::string layout() { return chain(0) + "|" + chain(1) + "|" + chain(2); }
};

} // namespace

TEST(SigPathAddressing, SectionsAndRows)
{
    NamedPath p;
    p.root("ABSC");
    p.branch(1, "x");
    p.branch(2, "zw");
    EXPECT_EQ(p.layout(), "ABSMC|x|zw");
    AudioProcessor* w = p.path.GetSigpathOfSection(2)->itemAt(1);
    EXPECT_EQ(p.path.PathOfProcessor(w), (SPIndex{2, 1}));
    EXPECT_EQ(p.path.PathOfProcessor(w).toStdString(), "2:1");
    auto* inner = dynamic_cast<CFxMidiDeco*>(w)->getInner().get();
    EXPECT_EQ(p.path.PathOfProcessor(inner), (SPIndex{2, 1})) << "a decorated block answers for its block";
    std::unique_ptr<AudioProcessor> nowhere(p.block("nowhere"));
    EXPECT_EQ(p.path.PathOfProcessor(nowhere.get()), (SPIndex{-1, -1}));
    EXPECT_EQ(p.path.GetSigpathOfSection(3), nullptr);
    EXPECT_EQ(p.path.NumOfMixer(), 1);
    // The argument is a row of the root. Row 2 holds the splitter with its two branches, and row 0
    // holds a plain block, so it has none.
    EXPECT_EQ(p.path.NumOfSigPathInMixer(2), 2);
    EXPECT_EQ(p.path.NumOfSigPathInMixer(0), 0);
    EXPECT_EQ(p.path.SplitterAtIndex(0), nullptr);
    EXPECT_EQ(p.path.SigPathOfItemAtPath({1, 0}), p.path.GetSigpathOfSection(1));
    // A second splitter is refused (and stays the caller's).
    Splitter second;
    cv::audioprocessor::ParallelAudioProcessorGroup* group = &second;
    p.path.InsertSplitter(0, group);
    EXPECT_EQ(p.path.NumOfMixer(), 1);
    EXPECT_EQ(p.layout(), "ABSMC|x|zw");
}

TEST(SigPathTraversal, ForwardAndReverseOrders)
{
    NamedPath p(true);
    std::string forward;
    p.path.ForEachProcessor([&](const SPIndex& index, int row, AudioProcessorGroup* const& chain, bool&)
                            { forward += index.toStdString() + p.nameOf(chain->itemAt(row)) + " "; });
    // Both branches are visited between the splitter and the mixer, although the mixer directly
    // follows the splitter in the root.
    EXPECT_EQ(forward, "0:0A 0:1S 1:0x 1:1y 2:0z 0:2M 0:3B ");
    std::string stopped;
    p.path.ForEachProcessor(
        [&](const SPIndex&, int row, AudioProcessorGroup* const& chain, bool& stop)
        {
            stopped += p.nameOf(chain->itemAt(row));
            // The flag is set after the name is added, so x is still in the text and y is the
            // first block not visited.
            stop = p.nameOf(chain->itemAt(row)) == "x";
        });
    EXPECT_EQ(stopped, "ASx");
    std::string reverse;
    p.path.ForEachProcessorReverse([&](int row, AudioProcessorGroup* const& chain, bool&)
                                   { reverse += p.nameOf(chain->itemAt(row)); });
    // The reverse walk also reports each branch group, after the blocks inside it, which the
    // forward walk does not. Branch 2 gives z and its group, then branch 1 gives y, x and its
    // group.
    EXPECT_EQ(reverse, "BMzbranchyxbranchSA");
    std::string fxs;
    p.path.ForEachFx([&](CFx* const& block, bool&)
                     { fxs += p.nameOf(dynamic_cast<AudioProcessor*>(block)); });
    // The splitter is left out of this walk, but the mixer is part of it.
    EXPECT_EQ(fxs, "AxyzMB");
    p.path.clearFxs();
    EXPECT_EQ(p.path.getRoot()->count(), 0);
}

// The result does not tell whether anything changed: swapping {0, 0} and {0, 3} gives BSMA and
// still returns false. In these rows it is true when the splitter pair moves or when blocks change
// places between the two branches. The pair stays together, so exchanging A with S turns ASMB into
// SMAB.
TEST(SigPathEditing, ExchangeTable)
{
    struct Case
    {
        SPIndex a, b;
        bool result;
        std::string after;
    };
    const Case cases[] = {
        {{0, 3}, {0, 3}, false, "ASMB|xy|z"},
        {{0, 0}, {0, 1}, true, "SMAB|xy|z"},  // the splitter named second
        {{0, 1}, {0, 3}, true, "ABSM|xy|z"},  // the splitter named first
        {{0, 2}, {0, 0}, false, "ASMB|xy|z"}, // a mixer never moves alone
        {{0, 0}, {0, 3}, false, "BSMA|xy|z"},
        {{1, 0}, {1, 1}, false, "ASMB|yx|z"},
        {{1, 0}, {2, 0}, true, "ASMB|zy|x"},
        {{0, 0}, {1, 0}, false, "xSMB|Ay|z"},
        {{2, 0}, {0, 3}, false, "ASMz|xy|B"},
        {{0, 1}, {1, 0}, false, "ASMB|xy|z"}, // the splitter cannot go into its own branch
        {{1, 0}, {0, 2}, false, "ASMB|xy|z"},
        {{1, 5}, {2, 0}, false, "ASMB|xy|z"},
    };
    for (const Case& c : cases)
    {
        // Each row gets a new path, so the rows do not depend on one another.
        NamedPath p(true);
        EXPECT_EQ(p.path.Exchange(c.a, c.b), c.result) << c.a.toStdString() << " " << c.b.toStdString();
        EXPECT_EQ(p.layout(), c.after) << c.a.toStdString() << " " << c.b.toStdString();
    }
}

TEST(SigPathEditing, RemoveReplaceAndSplitterPair)
{
    NamedPath p(true);
    AudioProcessor* b = p.path.getRoot()->itemAt(3);
    // With true the block leaves the path but stays alive. The test holds it until the replacement
    // below puts it back in a branch.
    p.path.RemoveProcessorAtPath({0, 3}, true);
    EXPECT_EQ(p.layout(), "ASM|xy|z");
    EXPECT_EQ(p.nameOf(b), "B") << "kept intact";
    p.path.ReplaceProcessorAtPath({1, 1}, b, false);
    EXPECT_EQ(p.layout(), "ASM|xB|z");
    p.path.SelectProcessor({2, 0}, 0);
    EXPECT_EQ(p.path.PathOfSelectedProcessor(), (SPIndex{2, 0}));
    // Removing the splitter takes the mixer and both branches with it. The selected z was in one
    // of them, so the path has to drop that pointer too.
    p.path.RemoveSplitter(1, false);
    EXPECT_EQ(p.layout(), "A||");
    EXPECT_EQ(p.path.selected(), nullptr) << "a selection inside the removed pair is forgotten";
    // Neither insert may take the block, because the unique_ptr still deletes it at the end.
    std::unique_ptr<AudioProcessor> c(p.block("C"));
    p.path.InsertProcessorAtPath({0, 5}, c.get()); // past the end: nothing
    p.path.InsertProcessorAtPath({4, 0}, c.get()); // no such section
    EXPECT_EQ(p.layout(), "A||");
}

namespace
{
struct SelectionLog : ISigPathObserver
{
    std::vector<int> reasons;
    void selectionChanged(int reason) override { reasons.push_back(reason); }
};
} // namespace

TEST(SigPathSelection, SelectAndSetup)
{
    NamedPath p(true);
    SelectionLog log;
    p.path.addObserver(&log);
    AudioProcessor* y = p.path.GetSigpathOfSection(1)->itemAt(1);
    auto* inner = dynamic_cast<CFxMidiDeco*>(y)->getInner().get();
    p.path.SetSelectedProcessor(inner, 0);
    EXPECT_EQ(p.path.selected(), y) << "the decorated form is selected";
    p.path.SelectProcessor({1, 1}, 0);
    p.path.SelectProcessor({1, 9}, 0);
    // Only the first call is reported. {1, 1} is the block already selected, and {1, 9} names a
    // row that does not exist.
    EXPECT_EQ(log.reasons, (std::vector<int>{0}));

    CFxs fresh;
    fresh.ownsItems = true;
    for (const char* name : {"P", "Q"})
    {
        AudioProcessor* block = p.block(name);
        fresh.Insert(fresh.count(), block);
    }
    // Replaces the whole path, splitter pair included, clears the selection and notifies the
    // observer with reason 3. The blocks change owner here, so the emptied source can be destroyed
    // without touching them.
    p.path.setupRoot(&fresh);
    EXPECT_EQ(p.layout(), "PQ||");
    EXPECT_EQ(fresh.count(), 0) << "the items moved over";
    EXPECT_EQ(log.reasons.back(), 3);
    EXPECT_EQ(p.path.selected(), nullptr);
    // The log is declared after the path and is destroyed first, so it has to be unregistered
    // before the scope ends.
    p.path.removeObserver(&log);
}

// The last block of category AMP is chosen, and the first block of the chain when there is none.
TEST(SingleChainPath, SelectsTheLastAmp)
{
    auto manager = std::make_unique<FxDescriptorManager>();
    for (const char* id : {"KELTO.Volume", "KELTO.EQ4", "KELTO.StereoPanner"})
    {
        auto* d = new FxDescriptor(utf8toWStr(id));
        d->setManager(manager.get());
        manager->AddDescriptor(d);
    }
    // The category comes from this text, so an equaliser can stand as the amp.
    manager->extendDescriptor(R"({"KELTO.EQ4": {"Category": "AMP"}, "KELTO.Volume": {"Category": "Drive"}})");
    SigPath path;
    auto add = [&](const char* id)
    {
        AudioProcessor* block = manager->getFxProvider(id)->createFx();
        path.chain().Insert(path.chain().count(), block);
        return block;
    };
    add("KELTO.Volume");
    add("KELTO.EQ4");
    add("KELTO.StereoPanner");
    // The second amp, at row 3; the one at row 1 must lose to it.
    AudioProcessor* amp2 = add("KELTO.EQ4");
    path.makeSureAtLeastOneFxBeenSelected();
    EXPECT_EQ(dynamic_cast<AudioProcessor*>(path.getSelectedFx()), amp2);
    // Clearing also forgets the selection, so the second half starts with nothing selected.
    path.clearFxs();
    EXPECT_EQ(path.getSelectedFx(), nullptr);
    add("KELTO.Volume");
    add("KELTO.StereoPanner");
    path.makeSureAtLeastOneFxBeenSelected();
    EXPECT_EQ(dynamic_cast<AudioProcessor*>(path.getSelectedFx()), path.chain().itemAt(0));
}
