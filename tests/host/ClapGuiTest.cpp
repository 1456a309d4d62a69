// The CLAP editor in a host's X11 window, under both ways of running JUCE's message loop: a
// host that offers timer and fd support drives it from its main loop, any other host leaves it
// to the plug-in's own message thread. Needs a display (the suite runs under xvfb-run).
#include "ClapTestHost.h"

#include "HostX11Window.h"

#include <thread>

using namespace cliptest;

namespace
{
using hostx11::HostWindow;

/** Waits (running the host's loop) until `done` holds, for at most five seconds. */
template <typename Done>
bool waitFor (TestHost& host, const Instance& p, Done&& done)
{
    for (int i = 0; i < 250; ++i)
    {
        if (done())
            return true;
        if (host.offerLoop)
            host.pump (p.plugin, std::chrono::milliseconds (20));
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return done();
}

void embedsTheEditor (bool hostDrivesTheLoop)
{
    HostWindow parent;
    if (parent.display == nullptr)
        GTEST_SKIP() << "no X display";

    TestHost host (hostDrivesTheLoop);
    {
        Instance p (host);
        ASSERT_TRUE (p.ready);
        ASSERT_NE (p.gui, nullptr);
        const auto* gui = p.gui;

        // A host that offers both runs JUCE's loop: it watches JUCE's fds and ticks a timer.
        EXPECT_EQ (! host.watchedFds.empty(), hostDrivesTheLoop);
        EXPECT_EQ (! host.timerPeriods.empty(), hostDrivesTheLoop);

        const char* api = nullptr;
        bool floating = true;
        ASSERT_TRUE (gui->get_preferred_api (p.plugin, &api, &floating));
        EXPECT_STREQ (api, "x11");
        EXPECT_FALSE (floating);

        ASSERT_TRUE (gui->create (p.plugin, "x11", false));
        EXPECT_FALSE (gui->create (p.plugin, "x11", false)) << "a second editor";
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (p.plugin, &width, &height));
        EXPECT_GT (width, 100u);
        EXPECT_GT (height, 100u);

        clap_window window {};
        window.api = clapWindowApiX11;
        window.x11 = parent.window;
        ASSERT_TRUE (gui->set_parent (p.plugin, &window));
        ASSERT_TRUE (gui->show (p.plugin));
        EXPECT_TRUE (waitFor (host, p, [&] { return parent.children() == std::pair { 1, 1 }; }));

        // The editor plays along while shown: audio runs, the host resizes it.
        ASSERT_TRUE (p.activate());
        auto notes = chord();
        EXPECT_GT (p.play (10, 512, &notes).rms(), 1.0e-4);
        if (gui->can_resize (p.plugin))
        {
            std::uint32_t w = width + 40, h = height + 30;
            ASSERT_TRUE (gui->adjust_size (p.plugin, &w, &h));
            ASSERT_TRUE (gui->set_size (p.plugin, w, h));
            std::uint32_t nowW = 0, nowH = 0;
            ASSERT_TRUE (gui->get_size (p.plugin, &nowW, &nowH));
            EXPECT_EQ (nowW, w);
            EXPECT_EQ (nowH, h);
            EXPECT_EQ (host.resizeRequests, 0) << "the host's own resize came back as a request";
        }

        ASSERT_TRUE (gui->hide (p.plugin));
        EXPECT_TRUE (waitFor (host, p, [&] { return parent.children() == std::pair { 1, 0 }; }));

        gui->destroy (p.plugin);
        EXPECT_TRUE (waitFor (host, p, [&] { return parent.children().first == 0; }));
        gui->destroy (p.plugin); // twice: nothing left to destroy

        // A new editor after the old one is gone.
        ASSERT_TRUE (gui->create (p.plugin, "x11", false));
        ASSERT_TRUE (gui->set_parent (p.plugin, &window));
        ASSERT_TRUE (gui->show (p.plugin));
        EXPECT_TRUE (waitFor (host, p, [&] { return parent.children() == std::pair { 1, 1 }; }));
        // The instance goes with its editor open; the host never called destroy.
    }

    // Everything the instance registered with the host is gone with it.
    EXPECT_TRUE (host.watchedFds.empty());
    EXPECT_TRUE (host.timerPeriods.empty());
    EXPECT_EQ (parent.children().first, 0);
}
} // namespace

TEST (ClapGui, EmbedsTheEditorWhenTheHostDrivesTheLoop)
{
    embedsTheEditor (true);
}

TEST (ClapGui, EmbedsTheEditorOnItsOwnMessageThread)
{
    embedsTheEditor (false);
}

TEST (ClapGui, DeclinesWhatItCannotShow)
{
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready);
    const auto* gui = p.gui;

    EXPECT_TRUE (gui->is_api_supported (p.plugin, "x11", false));
    const std::pair<const char*, bool> declined[] { { "x11", true }, { "wayland", false }, { "win32", false }, { "", false } };
    for (const auto& [api, floating] : declined)
    {
        EXPECT_FALSE (gui->is_api_supported (p.plugin, api, floating)) << api;
        EXPECT_FALSE (gui->create (p.plugin, api, floating)) << api;
    }
    EXPECT_FALSE (gui->is_api_supported (p.plugin, nullptr, false));
    EXPECT_FALSE (gui->create (p.plugin, nullptr, false));

    // Nothing to show, size or attach before create.
    std::uint32_t width = 0, height = 0;
    clap_window window {};
    window.api = clapWindowApiX11;
    window.x11 = 12345;
    EXPECT_FALSE (gui->get_size (p.plugin, &width, &height));
    EXPECT_FALSE (gui->set_parent (p.plugin, &window));
    EXPECT_FALSE (gui->show (p.plugin));
    EXPECT_FALSE (gui->hide (p.plugin));
    EXPECT_FALSE (gui->can_resize (p.plugin));
    EXPECT_FALSE (gui->set_transient (p.plugin, &window));
    gui->destroy (p.plugin);
    gui->suggest_title (p.plugin, "title");

    HostWindow parent;
    if (parent.display == nullptr)
        return;
    ASSERT_TRUE (gui->create (p.plugin, "x11", false));
    EXPECT_FALSE (gui->get_size (p.plugin, nullptr, &height));
    EXPECT_FALSE (gui->set_parent (p.plugin, nullptr));
    clap_window other {};
    other.api = clapWindowApiWin32;
    other.x11 = parent.window;
    EXPECT_FALSE (gui->set_parent (p.plugin, &other));
    window.x11 = 0;
    EXPECT_FALSE (gui->set_parent (p.plugin, &window));
    EXPECT_FALSE (gui->set_size (p.plugin, 0, 0));
    gui->destroy (p.plugin);
}

TEST (ClapGui, AnotherHostDrivenInstanceTakesOverTheLoop)
{
    TestHost first (true), second (true);
    auto a = std::make_unique<Instance> (first);
    Instance b (second);
    ASSERT_TRUE (a->ready && b.ready);

    // One instance at a time carries JUCE's registrations.
    EXPECT_FALSE (first.watchedFds.empty());
    EXPECT_TRUE (second.watchedFds.empty());

    a.reset();
    EXPECT_TRUE (first.watchedFds.empty());
    EXPECT_TRUE (first.timerPeriods.empty());
    EXPECT_FALSE (second.watchedFds.empty());
    EXPECT_FALSE (second.timerPeriods.empty());

    // The loop still runs through the second host.
    ASSERT_TRUE (b.activate());
    second.pump (b.plugin, std::chrono::milliseconds (100));
    auto notes = chord();
    EXPECT_GT (b.play (10, 512, &notes).rms(), 1.0e-4);
}
