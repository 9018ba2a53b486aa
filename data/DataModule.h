#pragma once

#include "Connection.h"
#include "Session.h"

#include <QObject>
#include <QString>

// The program's one connection and who is logged in on it.  Every screen owns
// its own datasets and statements over this connection.
class DataModule : public QObject {
    Q_OBJECT
public:
    // The data source the program connects to before anyone has logged in.
    static constexpr char StartupDataSource[] = "vizodi_erp_dev";

    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    // Opens connection on a data source (the start-up one unless the command
    // line names another) with the credentials stored in it.
    void openStartup(const QString& dataSource = QString::fromLatin1(StartupDataSource));

    // Runs `operation` in one transaction on connection: all of its statements or none.
    template <class F>
    decltype(auto) atomically(F&& operation)
    {
        return ::atomically(connection, std::forward<F>(operation));
    }

    Connection connection;
    // Who is logged in: set by the login window.
    Session session;
};
