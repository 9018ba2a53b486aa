#pragma once

class QCoreApplication;

// Qt's own texts in Russian: the standard buttons ("Да", "Нет", "Отмена"),
// context menus and file dialogs.  False when the translations are not
// installed (Debian's qt6-translations-l10n).
bool installRussianTranslations(QCoreApplication& app);
