#pragma once
// Who runs JUCE's message loop inside a CLAP host. A host that offers both timer support and
// posix-fd support drives it: JUCE's message thread becomes the host's main thread, JUCE's
// file descriptors (the X11 connection, the message queue) are registered with the host, and
// a host timer dispatches whatever is pending. Any other host leaves JUCE on a message thread
// of its own, started when the first instance needs it.
//
// Main thread only (the host's), like the plug-in calls that create and destroy it. One per
// plug-in instance; the instances of one process share JUCE's single message loop, so one
// host-driven instance at a time carries the registrations and hands them on when it goes.

#include "targets/clap/ClapAbi.h"

#include <memory>

namespace vyra::clap
{

struct MessageThreadHold;

class HostEventLoop
{
public:
    /** Takes the host's timer and fd support when it offers both (the host then calls the
        plug-in's on_timer and on_fd, which come here). JUCE must already be initialised. */
    explicit HostEventLoop (const clap_host* host);
    ~HostEventLoop();

    /** True when the host's main thread runs JUCE's messages. */
    bool isHostDriven() const noexcept { return hostDriven; }

    /** The host's timer: dispatches the messages JUCE has pending. */
    void onTimer (clap_id timerId);

    /** The host saw one of JUCE's file descriptors become ready. */
    void onFd (int fd);

    HostEventLoop (const HostEventLoop&) = delete;
    HostEventLoop& operator= (const HostEventLoop&) = delete;

private:
    friend struct SharedLoop;

    void registerWithHost();
    void unregisterFromHost();

    const clap_host* host;
    const clap_host_timer_support* timers = nullptr;
    const clap_host_posix_fd_support* fds = nullptr;
    bool hostDriven = false;
    clap_id timerId = clapInvalidId;
    std::unique_ptr<MessageThreadHold> messageThread;
};

} // namespace vyra::clap
