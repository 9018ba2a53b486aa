#pragma once

#include "ListScreen.h"

#include <QString>

#include <functional>

// A reference book that another screen picks a row of: it opens for the
// caller, and hands back the chosen row's id and name (nothing when the person
// picks nothing).  The workers and the counterparties serve the order header
// and the purchase request this way.
class Picker {
public:
    using Picked = std::function<void(long long id, const QString& name)>;
    virtual void pickFor(PickFor caller, const Picked& picked) = 0;

protected:
    ~Picker() = default;
};
