// The system's resolver, asked for every address of a host name. It may block for as long as
// the DNS servers let it: call it only from a thread that nobody waits for (NameLookup).
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace kivo {

// Every address of `name`, IPv4 and IPv6, each once, in the resolver's order; empty when the
// name does not resolve.
QList<QHostAddress> SystemResolve(const QString& name);

}  // namespace kivo
