/*
 * Declares the editor of one operation type, with a name and a description field; the operation
 * types list opens it, and its clear, fill, insert and update overrides serve EditorScreen.
 */
#pragma once

#include "EditorScreen.h"

class QLineEdit;
class TDataModule6;

// The operation type editor: name and description.
class TForm9 : public EditorScreen {
    Q_OBJECT
public:
    TForm9(TDataModule6& dm, Interaction& interaction, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clear() override;
    void fill(const Dataset& row) override;
    void insert() override;
    void update() override;

    TDataModule6& m_dm;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
};
