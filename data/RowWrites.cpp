#include "RowWrites.h"

#include "Connection.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The values as a JSON object of texts the server reads exactly as it reads
// a parameter (numbers in full, dates as ISO), NULL as null.
QString valuesJson(const sql::Row& values)
{
    QJsonObject object;
    for (const auto& [column, value] : values) {
        const std::optional<QString> text = sql::valueText(value);
        object.insert(column, text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null));
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}   // namespace

long long saveRow(Connection& connection, const QString& table, long long id, const sql::Row& values,
                  const QString& version)
{
    return firstValue(
               connection.call(QStringLiteral("select public.erp_save(:table, :id, :values::jsonb, :version)"),
                               {{QStringLiteral("table"), table},
                                {QStringLiteral("id"), id},
                                {QStringLiteral("values"), valuesJson(values)},
                                {QStringLiteral("version"), version.isEmpty() ? QVariant() : QVariant(version)}}))
        .toLongLong();
}

void deleteRow(Connection& connection, const QString& table, long long id)
{
    connection.call(QStringLiteral("select public.erp_delete(:table, :id)"),
                    {{QStringLiteral("table"), table}, {QStringLiteral("id"), id}});
}
