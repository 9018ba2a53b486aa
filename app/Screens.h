#pragma once

#include <functional>
#include <memory>
#include <vector>

class QDialog;

class Interaction;
class TDataModule6;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;
class TForm14;
class TForm26;
class TForm27;
class TForm28;
class TForm29;
class TForm30;
class TForm31;
class TForm32;
class TForm34;
class TForm35;
class TForm36;
class TForm37;
class TForm38;
class TForm39;
class TForm40;
class TForm47;
class TForm50;
class TForm51;
class TForm53;
class TForm54;
class TForm57;
class TForm59;
class TForm60;
class TForm61;
class TForm33;
class TForm41;
class TForm42;
class TForm43;
class TForm44;
class TForm45;
class TForm46;
class TForm48;
class TForm55;
class TForm58;
class TForm303;
class ReportsScreen;
class TimeSheetScreen;
class WorkerRecords;

// A screen made the first time it is used, so that the program comes up without
// building every screen of every subsystem first.
template <class T>
class Lazy {
public:
    void setMake(std::function<std::unique_ptr<T>()> make) { m_make = std::move(make); }
    // What is done to the screen as soon as it is made (the screens it opens).
    void whenMade(std::function<void(T&)> connect) { m_connect = std::move(connect); }
    T* get() const
    {
        if (!m_made) {
            m_made = m_make();
            if (m_connect)
                m_connect(*m_made);
        }
        return m_made.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    std::function<std::unique_ptr<T>()> m_make;
    std::function<void(T&)> m_connect;
    mutable std::unique_ptr<T> m_made;
};

// Every working screen of the program, created once when first used, hidden,
// and reused each time it is opened.
struct Screens {
    Screens(TDataModule6& dm, Interaction& interaction);
    ~Screens();

    // Every screen (all of them made), for what is true of them all.
    std::vector<QDialog*> all() const;

    Lazy<TForm2> form2;
    Lazy<TForm3> form3;
    Lazy<TForm4> form4;
    Lazy<TForm5> form5;
    Lazy<TForm7> form7;
    Lazy<TForm8> form8;
    Lazy<TForm9> form9;
    Lazy<TForm10> form10;
    Lazy<TForm11> form11;
    Lazy<TForm14> form14;
    Lazy<TForm26> form26;
    Lazy<TForm27> form27;
    Lazy<TForm28> form28;
    Lazy<TForm29> form29;
    Lazy<TForm30> form30;
    Lazy<TForm31> form31;
    Lazy<TForm32> form32;
    Lazy<TForm34> form34;
    Lazy<TForm33> form33;
    Lazy<TForm35> form35;
    Lazy<TForm36> form36;
    Lazy<TForm37> form37;
    Lazy<TForm38> form38;
    Lazy<TForm39> form39;
    Lazy<TForm40> form40;
    Lazy<TForm41> form41;
    Lazy<TForm42> form42;
    Lazy<TForm43> form43;
    Lazy<TForm44> form44;
    Lazy<TForm45> form45;
    Lazy<TForm46> form46;
    Lazy<TForm47> form47;
    Lazy<TForm48> form48;
    Lazy<TForm50> form50;
    Lazy<TForm51> form51;
    Lazy<TForm53> form53;
    Lazy<TForm54> form54;
    Lazy<TForm55> form55;
    Lazy<TForm57> form57;
    Lazy<TForm59> form59;
    Lazy<TForm60> form60;
    Lazy<TForm61> form61;
    Lazy<TForm58> form58;
    Lazy<TForm303> form303;
    Lazy<WorkerRecords> workerRecords;
    Lazy<ReportsScreen> reports;
    Lazy<TimeSheetScreen> timeSheet;

private:
    // `screen` made with the data module, the interaction and `others` (screens,
    // made first, or anything else), when it is first used.
    template <class T, class... Others>
    void later(Lazy<T>& screen, TDataModule6& dm, Interaction& interaction, Others&... others);
    void connectScreens(TDataModule6& dm, Interaction& interaction);
};
