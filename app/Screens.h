#pragma once

#include <memory>

class Interaction;
class TDataModule6;
class TForm45;

// Every working screen of the program, created once, hidden, and reused each
// time it is opened.
struct Screens {
    Screens(TDataModule6& dm, Interaction& interaction);
    ~Screens();

    std::unique_ptr<TForm45> form45;
};
