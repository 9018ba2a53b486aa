#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

class DataModule;
class Interaction;
class MainWindow;
class Screens;
struct OverviewWays;

// Who may use an entry of the main menu; the others see it greyed.
enum class Allowed {
    Everyone,
    ReferenceBooks,   // every login but those kept from the reference books and reports
    Storekeepers,     // every login but those the journal restricts (viewing or locked)
    Administrators,
};

// What a command of the main menu runs with.
struct Shell {
    DataModule& dm;
    Interaction& interaction;
    Screens& screens;
    MainWindow& main;
};

// One screen of the program or one command of the main menu: the program's
// table of them (screenTable()) makes the main menu, the screens and the
// screenshots.
struct ScreenEntry {
    // Where the main menu has it: a menu and its entry, or only a caption for a
    // command of the menu bar itself; no menu: other screens open it.
    QString menu;
    QString item;
    bool separatorBefore = false;
    Allowed allowed = Allowed::Everyone;
    // What the screen shows and, when no menu opens it, what does (for the README).
    QString shows;
    QString reachedBy;

    // A screen kept by Screens: its class, how it is made (the other screens it
    // needs are made first) and what is done to it once made.
    std::type_index type = typeid(void);
    QString className;
    std::function<std::unique_ptr<QDialog>(Screens&)> make;
    std::function<void(QDialog&, Screens&)> whenMade;
    // What the menu's entry does.
    std::function<void(Shell&)> open;

    bool isScreen() const { return type != typeid(void); }
    // "Справочники → Подразделения", or the command's caption.
    QString menuPath() const;
};

// Every screen and command of the program, in the order of the main menu.
const std::vector<ScreenEntry>& screenTable();
// The screens behind the main window's overview.
OverviewWays overviewWays(Screens& screens);

// Every working screen of the program, made the first time it is used (after
// the screens it refers to), hidden, and reused each time it is opened, so that
// the program comes up without building every screen first.
class Screens {
public:
    Screens(DataModule& dm, Interaction& interaction);
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    template <class T>
    T& get()
    {
        return static_cast<T&>(made(typeid(T)));
    }
    // The screen of a table entry.
    QDialog& of(const ScreenEntry& entry) { return made(entry.type); }
    // Every screen (all of them made), for what is true of them all.
    std::vector<QDialog*> all();

    DataModule& dm() const { return m_dm; }
    Interaction& interaction() const { return m_interaction; }

private:
    QDialog& made(std::type_index type);

    DataModule& m_dm;
    Interaction& m_interaction;
    std::map<std::type_index, std::unique_ptr<QDialog>> m_made;
    std::vector<std::type_index> m_order;   // the order they were made in
};

// A table entry for screen T, made from the data module, the person and the
// screens `Uses` unless the entry says how; `open`, when given, is what its
// menu entry does with it, and `whenMade` what is done to it once made.
template <class T, class... Uses>
ScreenEntry screen(ScreenEntry entry, std::function<void(T&, Shell&)> open = {},
                   std::function<void(T&, Screens&)> whenMade = {})
{
    entry.type = typeid(T);
    entry.className = QString::fromLatin1(T::staticMetaObject.className());
    if constexpr (std::is_constructible_v<T, DataModule&, Interaction&, Uses&...>)
        if (!entry.make)
            entry.make = [](Screens& s) -> std::unique_ptr<QDialog> {
                return std::make_unique<T>(s.dm(), s.interaction(), s.template get<Uses>()...);
            };
    if (open)
        entry.open = [open](Shell& shell) { open(shell.screens.get<T>(), shell); };
    if (whenMade)
        entry.whenMade = [whenMade](QDialog& made, Screens& s) { whenMade(static_cast<T&>(made), s); };
    return entry;
}
