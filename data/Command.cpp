/*
 * Sends a Command's statement and parameters to its connection as a write.
 */
#include "Command.h"

#include "Connection.h"

void Command::execute()
{
    // As a write it is never sent twice after a lost answer.
    m_connection.write(m_text, m_params);
}
