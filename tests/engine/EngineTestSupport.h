#pragma once

#include "dsp/AutoBuffer.h"
#include "dsp/FxCommon.h"
#include "engine/block/CFx.h"
#include "engine/block/CFxMidiDeco.h"
#include "engine/block/FxDescriptor.h"
#include "engine/block/FxDescriptorManager.h"
#include "engine/graph/AudioProcessor.h"
#include "engine/services/ICustomFxServices.h"
#include "engine/services/IPresetServices.h"
#include "model/Utf8Conversion.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Splitter;

namespace vexa::test
{
using cv::audioprocessor::AudioProcessor;

// A graph node that adds a constant to every input sample and records what it read.
class AddNode : public AudioProcessor
{
public:
    explicit AddNode(float addend, bool producesOutput = true) : add(addend), produces(producesOutput) {}

    bool Process(ProcessParam* p) noexcept override;
    std::string name() override { return "AddNode"; }
    void onSystemParamChanged(const SystemParam& sp) override { settingsSeen = sp; }

    float add;
    bool produces;
    int calls = 0;
    float firstInput = 0.0f;      // input channel 0, sample 0, of the last call
    float firstGroupInput = 0.0f; // groupInputs channel 0, sample 0 (NaN without)
    const float* inputData = nullptr;
    const float* outputData = nullptr;
    SystemParam settingsSeen;
    std::atomic<int> sleepMs{0}; // processing takes this long
    std::atomic<bool> inside{false};
};

// Two (or `channels`) input and output channels of `frames` samples.
class TestBlock
{
public:
    explicit TestBlock(int frames, int channels = 2);
    void fillInput(float value);
    void fillOutput(float value);
    AudioProcessor::ProcessParam* param() noexcept { return &pp; }
    float in(int c, int k) const { return inputs[c][k]; }
    float out(int c, int k) const { return outputs[c][k]; }
    // What the path gives: its output if it wrote one, else the input it left in place.
    float heard(int c, int k, bool wrote) const { return wrote ? out(c, k) : in(c, k); }
    // A sine on each channel (the second half again as high), going on from block `n`.
    void fillSines(long n, float amplitude);

    AutoBuffer inputs[2];
    AutoBuffer outputs[2];
    AudioProcessor::ProcessParam pp;
};

// Over a run of blocks: whether every output sample was finite, the loudest one, and how far the
// output strayed from the input.
struct OutputScan
{
    void take(const TestBlock& block, bool wrote);
    bool finite = true;
    float loudest = 0.0f;
    float shaped = 0.0f;
};

// A registry-free effect with four parameters that counts its resets and adds 1 to its input.
class CountingFx : public FxCommon
{
public:
    CountingFx();
    int getNumParameters() override { return 4; }
    void setParameter(int i, float v) override { params[i] = v; }
    float getParameter(int i) override { return params[i]; }
    void reset() override { ++resets; }
    int resets = 0;
    float params[4] = {};

protected:
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
};

// A descriptor for the registry identifier, alive for the whole test run.
const FxDescriptor& descriptorOf(const std::string& id);
// A new block of the registry effect (not pooled), inactive.
std::unique_ptr<CFx> makeBlock(const std::string& id);
// A decorated new block of the registry effect, as the path holds it.
CFxMidiDeco* makeDeco(const std::string& id, bool active = true);

// Gives the splitter its two empty, active, owning branch chains.
void addBranches(Splitter& splitter);
// A new splitter with its branches, as the facade builds it before inserting it.
Splitter* makeSplitter(bool active);

AudioProcessor::SystemParam settings(int sampleRate, int bufferSize, int channels = 2, double bpm = 120.0);

// Installs fixture services for the duration of a test.
class FakePresetServices : public IPresetServices
{
public:
    explicit FakePresetServices(std::vector<std::string> amps);
    ~FakePresetServices() override;
    std::vector<std::string> getFxAmp() override { return amps; }
    Json::Value getAmpData(const std::string& id) override { return ampData[id]; }
    Json::Value getDistData(const std::string& id) override { return distData[id]; }
    std::vector<std::string> amps;
    std::map<std::string, Json::Value> ampData, distData;
};

class FakeVexaAmp;
class FakeVexaDist;

// Custom amplifiers and pedals (FakeVexaAmp, FakeVexaDist) whose sound is a "KELTO.Volume".
class FakeCustomFxServices : public ICustomFxServices
{
public:
    FakeCustomFxServices(std::vector<std::string> amps, std::vector<std::string> pedals);
    ~FakeCustomFxServices() override;
    Json::Value getAllVexaAmps() override;
    Json::Value getAllVexaDist() override;
    CFx* createVexaAmp(const IFxDescriptor* d) override;
    CFx* createVexaDist(const IFxDescriptor* d) override;
    bool isVexaAmpWithId(const std::string& id, const std::string& file) override;
    bool isVexaDistWithId(const std::string& id, const std::string& file) override;
    void setInitSampleRate(float rate) override { initRate = rate; }
    std::vector<std::string> amps, pedals;
    // Folders holding "data.json" that have no descriptor yet.
    std::set<std::string> ampFolders, pedalFolders;
    // Called with every new block, to give it its metadata, icons and so on.
    std::function<void(FakeVexaAmp&)> onAmp;
    std::function<void(FakeVexaDist&)> onPedal;
    int made = 0;
    float initRate = 0.0f;
};

// Writes a file under the tests' resource folder (relative path), creating folders.
void writeResource(const std::string& relativePath, const std::string& bytes);
void removeResource(const std::string& relativePath);
// The enciphered form of `plain` under the tests' passphrase.
std::string enciphered(const std::string& plain);

bool allFinite(const AutoBuffer& b);
} // namespace vexa::test
