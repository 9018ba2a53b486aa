#pragma once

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

// Every working screen of the program, created once, hidden, and reused each
// time it is opened.
struct Screens {
    Screens(TDataModule6& dm, Interaction& interaction);
    ~Screens();

    // Every screen, for what is true of them all.
    std::vector<QDialog*> all() const;

    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
    std::unique_ptr<TForm5> form5;
    std::unique_ptr<TForm7> form7;
    std::unique_ptr<TForm8> form8;
    std::unique_ptr<TForm9> form9;
    std::unique_ptr<TForm10> form10;
    std::unique_ptr<TForm11> form11;
    std::unique_ptr<TForm14> form14;
    std::unique_ptr<TForm26> form26;
    std::unique_ptr<TForm27> form27;
    std::unique_ptr<TForm28> form28;
    std::unique_ptr<TForm29> form29;
    std::unique_ptr<TForm30> form30;
    std::unique_ptr<TForm31> form31;
    std::unique_ptr<TForm32> form32;
    std::unique_ptr<TForm34> form34;
    std::unique_ptr<TForm33> form33;
    std::unique_ptr<TForm35> form35;
    std::unique_ptr<TForm36> form36;
    std::unique_ptr<TForm37> form37;
    std::unique_ptr<TForm38> form38;
    std::unique_ptr<TForm39> form39;
    std::unique_ptr<TForm40> form40;
    std::unique_ptr<TForm41> form41;
    std::unique_ptr<TForm42> form42;
    std::unique_ptr<TForm43> form43;
    std::unique_ptr<TForm44> form44;
    std::unique_ptr<TForm45> form45;
    std::unique_ptr<TForm46> form46;
    std::unique_ptr<TForm47> form47;
    std::unique_ptr<TForm48> form48;
    std::unique_ptr<TForm50> form50;
    std::unique_ptr<TForm51> form51;
    std::unique_ptr<TForm53> form53;
    std::unique_ptr<TForm54> form54;
    std::unique_ptr<TForm55> form55;
    std::unique_ptr<TForm57> form57;
    std::unique_ptr<TForm59> form59;
    std::unique_ptr<TForm60> form60;
    std::unique_ptr<TForm61> form61;
    std::unique_ptr<TForm58> form58;
    std::unique_ptr<TForm303> form303;
    std::unique_ptr<WorkerRecords> workerRecords;
    std::unique_ptr<ReportsScreen> reports;
    std::unique_ptr<TimeSheetScreen> timeSheet;

private:
    void connectScreens(TDataModule6& dm, Interaction& interaction);
};
