// JUCE's message loop inside a CLAP host: the host's timer and fd support when it offers them,
// else JUCE's own plug-in message thread (see ClapEventLoop.h).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1 // the plug-in message thread opens the display
#include "targets/clap/ClapEventLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <vector>

namespace vyra::clap
{

// Keeps JUCE's plug-in message thread alive (one thread for every instance in the process).
struct MessageThreadHold
{
    juce::SharedResourcePointer<juce::MessageThread> thread;
};

namespace
{
// How often the host's timer dispatches JUCE's pending messages. The fds wake JUCE for
// every message and X11 event; the timer only catches what arrives between them.
constexpr std::uint32_t timerPeriodMs = 16;

// At most this many rounds of pending messages per timer tick, so a message that keeps
// posting itself cannot hold the host's main thread.
constexpr int maxDispatchRounds = 32;
} // namespace

// The process's host-driven instances: the first one carries the fd and timer registrations.
// Main thread only.
struct SharedLoop final : private juce::LinuxEventLoopInternal::Listener
{
    static SharedLoop& get()
    {
        static SharedLoop loop;
        return loop;
    }

    void addDriver (HostEventLoop& loop)
    {
        drivers.push_back (&loop);
        if (drivers.size() == 1)
        {
            // The host's main thread takes over from JUCE's own message thread.
            loop.messageThread->thread->stop();
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
            attach (loop);
        }
    }

    /** `othersAlive`: another instance still needs a message loop after this one goes. */
    void removeDriver (HostEventLoop& loop, bool othersAlive)
    {
        drivers.erase (std::remove (drivers.begin(), drivers.end(), &loop), drivers.end());
        if (attached != &loop)
            return;

        detach();
        if (! drivers.empty())
        {
            attach (*drivers.front());
            return;
        }

        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        if (othersAlive)
            loop.messageThread->thread->start();
    }

    void attach (HostEventLoop& loop)
    {
        attached = &loop;
        registeredFds = juce::LinuxEventLoopInternal::getRegisteredFds();
        loop.registerWithHost();
    }

    void detach()
    {
        if (attached != nullptr)
            attached->unregisterFromHost();
        attached = nullptr;
        registeredFds.clear();
    }

    // JUCE opened or closed a file descriptor (the display, a new queue): the host watches the
    // new set from now on.
    void fdCallbacksChanged() override
    {
        if (auto* loop = attached)
        {
            detach();
            attach (*loop);
        }
    }

    std::vector<HostEventLoop*> drivers;
    HostEventLoop* attached = nullptr;
    std::vector<int> registeredFds;
    int instances = 0;
};

HostEventLoop::HostEventLoop (const clap_host* hostIn)
    : host (hostIn), messageThread (std::make_unique<MessageThreadHold>())
{
    ++SharedLoop::get().instances;

    if (host != nullptr && host->get_extension != nullptr)
    {
        timers = static_cast<const clap_host_timer_support*> (host->get_extension (host, clapExtTimerSupport));
        fds = static_cast<const clap_host_posix_fd_support*> (host->get_extension (host, clapExtPosixFdSupport));
    }

    hostDriven = timers != nullptr && timers->register_timer != nullptr && timers->unregister_timer != nullptr
                 && fds != nullptr && fds->register_fd != nullptr && fds->unregister_fd != nullptr;

    if (hostDriven)
        SharedLoop::get().addDriver (*this);
}

HostEventLoop::~HostEventLoop()
{
    auto& shared = SharedLoop::get();
    --shared.instances;
    if (hostDriven)
        shared.removeDriver (*this, shared.instances > 0);
}

void HostEventLoop::registerWithHost()
{
    for (const int fd : SharedLoop::get().registeredFds)
        fds->register_fd (host, fd, clapPosixFdRead);

    if (! timers->register_timer (host, timerPeriodMs, &timerId))
        timerId = clapInvalidId;
}

void HostEventLoop::unregisterFromHost()
{
    for (const int fd : SharedLoop::get().registeredFds)
        fds->unregister_fd (host, fd);

    if (timerId != clapInvalidId)
        timers->unregister_timer (host, timerId);
    timerId = clapInvalidId;
}

void HostEventLoop::onTimer (clap_id id)
{
    if (! hostDriven || id != timerId || id == clapInvalidId)
        return;

    for (int round = 0; round < maxDispatchRounds; ++round)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}

void HostEventLoop::onFd (int fd)
{
    if (hostDriven)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

} // namespace vyra::clap
