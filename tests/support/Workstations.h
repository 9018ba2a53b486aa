#pragma once

#include <QString>

#include <functional>

class DataModule;
class TestDatabase;

// What an operation ended with: "done", or the message it was refused with.
QString outcome(const std::function<void()>& operation);

// Two workstations at once: this one runs `first` in a transaction and holds
// it open while a second workstation runs `second` against the same database;
// then this one commits.  Returns the second one's outcome.
QString whileHeld(DataModule& dm, const TestDatabase& db, const std::function<void()>& first,
                  const std::function<void(DataModule& second)>& second);
