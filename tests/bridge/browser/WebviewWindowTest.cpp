// The web view in a real window: JUCE's browser component (WebKit2GTK) loads a page from the
// loopback server, the page calls the bridge, a reload brings the bridge back, the window is
// hidden and shown, a script evaluated from another thread calls back into the same page, and the
// page's space bar reaches the window. Exits 0 when every step arrived, 1 after 60 s. Needs a
// display (CTest runs it under xvfb-run).
#include "bridge/IWebviewDelegate.h"
#include "bridge/KeyForwarding.h"
#include "bridge/WebComponentWebview.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace
{
const char* page = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>window</title></head>
<body><script>
window.addEventListener('load', function () {
    window.marker = 42;
    var echo = ObjCCallBack.nativeCommand('T.Echo', 'from the window');
    ObjCCallBack.nativeCommand('T.Loaded', window.hostType + ' ' + echo);
});
</script></body></html>)";

class WindowTest : public juce::JUCEApplication,
                   private IWebviewDelegate,
                   private juce::Timer,
                   private juce::KeyListener
{
public:
    const juce::String getApplicationName() override { return "vexa_webview_window_test"; }
    const juce::String getApplicationVersion() override { return "1"; }

    void initialise(const juce::String&) override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexa-window.XXXXXX").string();
        folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(folder + "/resources/HTML");
        std::ofstream(folder + "/resources/HTML/window.html") << page;
        setenv("VEXA_RESOURCES_DIR", (folder + "/resources").c_str(), 1);

        window = std::make_unique<juce::DocumentWindow>("window", juce::Colours::black, 0);
        window->setUsingNativeTitleBar(true);
        content = new juce::Component();
        content->setSize(860, 650);
        window->setContentOwned(content, true);
        window->setVisible(true);
        window->addKeyListener(this);
        view = std::make_unique<WebComponentWebview>();
        view->setDelegte(this);
        view->create(content, "file://" + folder + "/resources/HTML/window.html", true);
        startTimer(60000);
    }

    void shutdown() override
    {
        view.reset();
        window.reset();
        std::filesystem::remove_all(folder);
    }

private:
    std::string folder;
    std::unique_ptr<juce::DocumentWindow> window;
    juce::Component* content = nullptr;
    std::unique_ptr<WebComponentWebview> view;
    bool loaded = false;
    int pageLoads = 0;

    void onPageLoaded(const IWebview&, const std::string& url) override
    {
        std::cout << "loaded " << url << std::endl;
        loaded = true;
    }

    std::string executeNativeCommand(const std::string& command, const std::string& param) override
    {
        std::cout << "command " << command << " (" << param << ")" << std::endl;
        if (command == "T.Echo")
            return param;
        // The first load is reloaded; the reloaded page is hidden and shown.
        if (command == "T.Loaded" && param == "MacStandalone from the window" && ++pageLoads == 1)
            juce::MessageManager::callAsync([this] { view->reload(); });
        else if (command == "T.Loaded" && param == "MacStandalone from the window")
            juce::MessageManager::callAsync([this] { hideAndShow(); });
        if (command == "T.Evaluated" && (param != "é 42" || !loaded))
            finish(1);
        else if (command == "T.Evaluated")
        {
            forwardJSKeycodeToMainWindow(13);
            forwardJSKeycodeToMainWindow(32);
        }
        return "null\n";
    }

    // The page stays loaded while hidden: its marker survives, and a script from another thread
    // reaches it.
    void hideAndShow()
    {
        window->setVisible(false);
        window->setVisible(true);
        std::thread(
            [this]
            { view->evaluateScript("ObjCCallBack.nativeCommand('T.Evaluated', 'é ' + window.marker)"); })
            .join();
    }

    // The page's space bar, forwarded to the main window; no other key arrives before it.
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        std::cout << "key " << key.getKeyCode() << std::endl;
        finish(key == juce::KeyPress::spaceKey ? 0 : 1);
        return true;
    }

    void timerCallback() override
    {
        std::cout << "timed out" << std::endl;
        finish(1);
    }

    void finish(int code)
    {
        stopTimer();
        setApplicationReturnValue(code);
        juce::MessageManager::callAsync([] { quit(); });
    }
};
} // namespace

START_JUCE_APPLICATION(WindowTest)
