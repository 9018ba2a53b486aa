#include "Screens.h"

#include "TForm45.h"

// Created in the order the firm's workstations have always created them.
Screens::Screens(TDataModule6& dm, Interaction& interaction)
    : form45(std::make_unique<TForm45>(dm, interaction))
{
}

Screens::~Screens() = default;
