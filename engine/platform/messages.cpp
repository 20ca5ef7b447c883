// The window's message queue: backends post what the system reports, the engine's message pump
// takes them in order.
#include "engine/platform/platform.h"

#include <deque>

namespace plat {

static std::deque<Message> queue;

void PostMessage(const Message& message)
{
    queue.push_back(message);
}

bool PeekMessage(Message* message)
{
    if (queue.empty())
        return false;
    *message = queue.front();
    return true;
}

bool TakeMessage(Message* message)
{
    if (queue.empty())
        return false;
    *message = queue.front();
    queue.pop_front();
    return true;
}

void ClearMessages()
{
    queue.clear();
}

}  // namespace plat

namespace plat {

static bool windowMinimised;
static Device* windowDevice;

void WindowMinimised(bool minimised)
{
    windowMinimised = minimised;
    if (windowDevice)
        SetDeviceWindowMinimised(windowDevice, minimised);
}

void AttachWindowDevice(Device* device)
{
    windowDevice = device;
    if (windowDevice)
        SetDeviceWindowMinimised(windowDevice, windowMinimised);
}

}  // namespace plat
