#pragma once

#include <QString>
#include <functional>

class QObject;

namespace velmora {

// QtNetwork and QtWebSockets (with Kerberos and libproxy behind them) live in a plug-in library loaded the
// first time one of these is needed: the connection check of the first refresh, the single-instance door
// once the window is up, the EMSC socket a few seconds later. The start maps none of them.
inline constexpr char networkPlugin[] = "velmora_network";

// True when any network interface other than loopback is up and running.
inline constexpr char interfacesUpEntry[] = "velmora_interfaces_up";
using InterfacesUp = bool (*)();

// A local socket at `path` that only this user may reach; `onCall` runs in the event loop for each caller.
inline constexpr char openDoorEntry[] = "velmora_open_door";
using OpenDoor = bool (*)(const QString& path, QObject* parent, const std::function<void()>& onCall);

// Connects to the door at `path`, trying again until `patienceMs` have passed; true once connected.
inline constexpr char knockEntry[] = "velmora_knock";
using Knock = bool (*)(const QString& path, int patienceMs);

} // namespace velmora
