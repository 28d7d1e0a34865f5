// Every live client, so the server can reach them all when it stops or
// hands its connections over. Thread-safe.
#pragma once

#include <memory>
#include <vector>

#include "comms/control.h"

namespace comms {

class Client;

void enroll(const std::shared_ptr<Client>& c);
void withdraw(const Client* c);
std::vector<std::shared_ptr<Client>> everyone();

// Keeps a connection released for the next process, for TakeHandedOver.
void keepHanded(Handed h);

}  // namespace comms
