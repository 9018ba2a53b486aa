/*
 * Fills a combo box from a dataset's rows: each entry shows the trimmed text of the shown column
 * and holds the key column's text, read as a long long, as its data. refill() keeps the choice
 * across a rebuild by remembering the key first and choosing it again afterwards. load() reopens
 * the dataset before refilling, and rebind() changes nothing on screen until one of them runs.
 */
#include "LookupCombo.h"

#include "Dataset.h"

LookupCombo::LookupCombo(Dataset& dataset, const QString& keyField, const QString& shownField, QWidget* parent)
    : QComboBox(parent), m_dataset(&dataset), m_keyField(keyField), m_shownField(shownField)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumContentsLength(24);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The list drops below the field rather than opening over it, so that no
    // entry lies under the pointer that opened it, to be chosen by accident.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

void LookupCombo::rebind(Dataset& dataset, const QString& keyField, const QString& shownField)
{
    m_dataset = &dataset;
    m_keyField = keyField;
    m_shownField = shownField;
}

void LookupCombo::load()
{
    m_dataset->reopen();
    refill();
}

void LookupCombo::refill()
{
    // The key is taken before clear(), because clear() empties the list and loses the current
    // index.
    const std::optional<long long> chosen = key();
    clear();
    const int keyColumn = m_dataset->columnIndex(m_keyField);
    const int shownColumn = m_dataset->columnIndex(m_shownField);
    for (int row = 0; row < m_dataset->rowCount(); ++row)
        addItem(m_dataset->text(row, shownColumn).trimmed(), m_dataset->text(row, keyColumn).toLongLong());
    // A key that is no longer among the rows makes findData() return -1, so nothing is chosen. For
    // example, key 7 after row 7 was deleted.
    setKey(chosen);
}

void LookupCombo::close()
{
    m_dataset->close();
}

std::optional<long long> LookupCombo::key() const
{
    if (currentIndex() < 0)
        return std::nullopt;
    // The data was stored with toLongLong(), so a key text that is not a number reads as 0 here.
    return currentData().toLongLong();
}

long long LookupCombo::keyOrZero() const
{
    return key().value_or(0);
}

void LookupCombo::setKey(std::optional<long long> key)
{
    setCurrentIndex(key ? findData(*key) : -1);
}

void LookupCombo::choose(int index)
{
    setCurrentIndex(index);
}
