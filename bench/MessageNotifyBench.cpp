// One batch of the notification thread as a controller sweep across a full preset gives it: 50
// blocks with 10 changed parameters each (map swap, JSON array, styled text, script). No page and
// no signal path: the script is handed to a web view that drops it, and every block reads as off.
#include "bridge/IWebview.h"
#include "bridge/MessageNotifyData.h"
#include "bridge/MessageNotifyThread.h"

#include <benchmark/benchmark.h>

namespace
{
class DroppingWebview : public IWebview
{
public:
    void create(juce::Component*, const std::string&, bool) override {}
    void resize(int, int) override {}
    std::string evaluateScript(const std::string& script) override
    {
        bytes += script.size();
        return {};
    }
    void setDelegte(IWebviewDelegate*) override {}
    void reload() override {}
    void repaint() override {}
    IWebviewDelegate* delegate() override { return nullptr; }

    std::size_t bytes = 0;
};

void BM_NotifyFlush50Blocks10Parameters(benchmark::State& state)
{
    DroppingWebview view;
    MessageNotifyData data;
    MessageNotifyThread thread(&data, &view, nullptr);
    float value = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        value += 0.001f;
        for (int block = 0; block < 50; ++block)
            for (int parameter = 0; parameter < 10; ++parameter)
                data.updateParam({block / 10, block % 10}, parameter, value);
        state.ResumeTiming();
        benchmark::DoNotOptimize(thread.flush());
    }
    state.counters["script_bytes"] =
        static_cast<double>(view.bytes) / static_cast<double>(state.iterations());
}
} // namespace

BENCHMARK(BM_NotifyFlush50Blocks10Parameters)->Unit(benchmark::kMicrosecond);
