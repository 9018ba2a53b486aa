#include "Screens.h"

#include <unordered_map>

namespace {

// Each screen's entry, by its class.
const ScreenEntry& entryOf(std::type_index type)
{
    static const auto byType = [] {
        std::unordered_map<std::type_index, const ScreenEntry*> map;
        for (const ScreenEntry& entry : screenTable())
            if (entry.isScreen())
                map.emplace(entry.type, &entry);
        return map;
    }();
    return *byType.at(type);
}

}   // namespace

Screens::Screens(DataModule& dm, Interaction& interaction) : m_dm(dm), m_interaction(interaction) {}

Screens::~Screens()
{
    // A screen refers to the screens it was made with: the last made goes first.
    while (!m_order.empty()) {
        m_made.erase(m_order.back());
        m_order.pop_back();
    }
}

QDialog& Screens::made(std::type_index type)
{
    if (const auto found = m_made.find(type); found != m_made.end())
        return *found->second;
    const ScreenEntry& entry = entryOf(type);
    if (!entry.make)   // its Uses do not match its constructor, and it says how to make it nowhere
        qFatal("The table of screens cannot make %s", qPrintable(entry.className));
    std::unique_ptr<QDialog> screen = entry.make(*this);   // the screens it needs are made first
    QDialog& made = *screen;
    m_made.emplace(type, std::move(screen));
    m_order.push_back(type);
    if (entry.whenMade)
        entry.whenMade(made, *this);
    return made;
}

std::vector<QDialog*> Screens::all()
{
    std::vector<QDialog*> screens;
    for (const ScreenEntry& entry : screenTable())
        if (entry.isScreen())
            screens.push_back(&of(entry));
    return screens;
}
