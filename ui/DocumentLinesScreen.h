#pragma once

#include "GridScreen.h"

#include <QString>

#include <map>
#include <utility>
#include <vector>

class QLineEdit;

// The lines of one document (the rows of a customer order, the lines of a
// receipt order) under a read-only header of the document, with "Добавить"
// (the default button) and "Удалить".  A line the books have not taken yet
// (not in work, not in stock) is pale pink, and only such a line is deleted:
// for any other the person reads the screen's refusal.
class DocumentLinesScreen : public GridScreen {
    Q_OBJECT
public:
    struct Spec {
        QString objectName;
        QString caption;
        std::vector<GridColumn> columns;
        QString headerTitle;                                     // the header group's title
        std::vector<std::pair<QString, QString>> headerFields;   // label, object name
        QString linesLabel;                                      // a caption over the grid, or none
        QString documentParam;                                   // the lines statement's parameter
        std::function<bool(const Dataset&, int row)> pending;    // not taken by the books yet
        QString takenRefusal;                                    // said when deleting a taken line
    };

    DocumentLinesScreen(std::unique_ptr<Dataset> lines, Interaction& interaction, Spec spec);

    long long document() const { return m_document; }

protected:
    // Reads the lines of `document`; the header shows `header` (object name ->
    // text; fields not named are emptied).
    void showDocument(long long document, const std::map<QString, QString>& header);
    QLineEdit* headerField(const QString& objectName) const;

    virtual void add() = 0;
    // Deletes a line not taken yet (the operation makes its own checks again).
    virtual void deleteLine(long long id) = 0;

private:
    void remove();

    Spec m_spec;
    long long m_document = 0;
    std::map<QString, QLineEdit*> m_header;
};
