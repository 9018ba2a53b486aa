#include "Screens.h"

#include "TForm14.h"
#include "TForm2.h"
#include "TForm26.h"
#include "TForm27.h"
#include "TForm28.h"
#include "TForm29.h"
#include "TForm30.h"
#include "TForm31.h"
#include "TForm32.h"
#include "TForm34.h"
#include "TForm35.h"
#include "TForm45.h"
#include "TForm5.h"
#include "TForm58.h"

// Created in the order the firm's workstations have always created them; a
// list is created after its editor, which it refers to.
Screens::Screens(TDataModule6& dm, Interaction& interaction)
{
    form2 = std::make_unique<TForm2>(dm, interaction);
    form5 = std::make_unique<TForm5>(dm, interaction, *form2);
    form14 = std::make_unique<TForm14>(dm, interaction);
    form27 = std::make_unique<TForm27>(dm, interaction);
    form26 = std::make_unique<TForm26>(dm, interaction, *form27);
    form29 = std::make_unique<TForm29>(dm, interaction);
    form28 = std::make_unique<TForm28>(dm, interaction, *form29);
    form31 = std::make_unique<TForm31>(dm, interaction);
    form30 = std::make_unique<TForm30>(dm, interaction, *form31);
    form32 = std::make_unique<TForm32>(dm, interaction);
    form34 = std::make_unique<TForm34>(dm, interaction, *form14);
    form45 = std::make_unique<TForm45>(dm, interaction);
    form58 = std::make_unique<TForm58>(dm, interaction);
    form35 = std::make_unique<TForm35>(dm, interaction, *form58);
}

Screens::~Screens() = default;
