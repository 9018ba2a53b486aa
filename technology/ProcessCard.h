#pragma once

#include "Dataset.h"
#include "ListScreen.h"

#include <QDialog>

#include <memory>

class DbGrid;
class Interaction;
class FieldFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class DataModule;
class OperationEditor;
class ItemsScreen;
class ItemPicker;

// The process card: the header of one process (product, name, source item), its
// operations and their total: a new process, a new process of a given product,
// or an existing process.  Operations can be added once the
// header is saved.
class ProcessCard : public QDialog {
    Q_OBJECT
public:
    ProcessCard(DataModule& dm, Interaction& interaction, ItemsScreen& items, ItemPicker& moreItems,
                OperationEditor& operationEditor);
    ~ProcessCard() override;

    enum class Card { Existing, New, NewOfProduct };
    Card card() const { return m_card; }
    long long processId() const { return m_processId; }

    // Prepared by the process list before it shows the card.
    void prepareNew();
    void prepareNewFor(long long product, const QString& marka);
    // `reachedFromItemList`: the item list is open beneath, so the pickers use a
    // further copy of it.
    void prepareExisting(const Dataset& process, bool reachedFromItemList);
    void closeDatasets();
    // The list of processes re-read after the header is written.
    void setList(Dataset* processes) { m_processes = processes; }
    // The process's operations.
    Dataset& operations() { return m_operations; }

    // "Сохранить": writes the header when it changed and the person agrees.
    void saveHeader();
    // Writes the header; false when it was not written (a field empty, the question
    // answered No).  A database error throws.
    bool writeHeader();

protected:
    // Ins adds an operation; Enter opens the current one (the default button).
    void keyPressEvent(QKeyEvent* event) override;

private:
    Card m_card = Card::New;
    void startNew(long long product, const QString& marka);
    void setOperationsEnabled(bool enabled);
    void setProcess(long long id);
    void pickProduct();
    void pickSource();
    void pickFromItemList(PickFor caller, const QString& statement, QLineEdit* field, long long& id);
    ItemsScreen& itemListForPicking();
    void addOperation();
    void changeOperation();
    void deleteOperation();
    void refreshTotal();
    void showCurrentHeader();

    DataModule& m_dm;
    Interaction& m_interaction;
    ItemsScreen& m_items;
    ItemPicker& m_moreItems;
    OperationEditor& m_operationEditor;
    std::unique_ptr<ItemsScreen> m_furtherItems;   // made when first needed
    Dataset* m_processes = nullptr;
    Dataset m_operations;
    Dataset full_price;

    long long m_processId = 0;
    long long m_productId = 0;
    long long m_materialId = 0;
    QString m_savedProduct;
    QString m_savedName;
    QString m_savedSource;
    bool m_reachedFromItemList = false;
    QString m_version;   // the process as the card read it

    FieldFrame* m_frame = nullptr;
    QLineEdit* m_product = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_source = nullptr;
    QLabel* m_total = nullptr;
    DbGrid* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_saveAndExit = nullptr;
};
