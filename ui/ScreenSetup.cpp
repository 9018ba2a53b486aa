/*
 * Sets up the program's dialogs in a shared way. setupScreen() gives a dialog its name, title,
 * drawn icon, window flags and screen memory. fixBorder() then sizes the dialog within a fixed
 * desktop limit and decides whether it may be resized. The widget factories name each widget they
 * create. layOutDialog() places the given content above a row of buttons and ends by calling
 * fixBorder(), so a dialog built through it needs no separate call.
 */
#include "ScreenSetup.h"

#include "DateField.h"

#include "ScreenMemory.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QDialog>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

QIcon applicationIcon()
{
    // Drawn on the first call and kept in a function-local static, so every window gets the same
    // icon.
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 32, 48, 64}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0x1F, 0x4E, 0x79));
            p.setPen(Qt::NoPen);
            // The corner radius is a sixth of the side: about 2.7 px at 16 and about 10.7 px at
            // 64.
            p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
            QFont font;
            font.setBold(true);
            // This is integer arithmetic: size 16 gives a 12 px letter and size 48 gives 36 px.
            font.setPixelSize(size * 3 / 4);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("V"));
            result.addPixmap(pixmap);
        }
        return result;
    }();
    return icon;
}

void setupScreen(QDialog& screen, const QString& objectName, const QString& caption)
{
    screen.setObjectName(objectName);
    screen.setWindowTitle(caption);
    screen.setWindowIcon(applicationIcon());
    // No minimise or maximise flag is set here; fixBorder() adds maximise for the screens it lets
    // resize.
    screen.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    screen.setSizeGripEnabled(false);
    screen_memory::watch(screen);
}

void fixBorder(QDialog& screen, bool resizable)
{
    // Activating the layout first makes sizeHint() and minimumSizeHint() reflect the laid-out
    // contents.
    if (screen.layout())
        screen.layout()->activate();
    // Every screen fits a 1024×768 desktop, title and taskbar included.
    const QSize desktop(1000, 690);
    // A screen that set its own size keeps it; others take what their fields need.
    const QSize wanted = screen.testAttribute(Qt::WA_Resized) ? screen.size() : screen.sizeHint();
    // Even the minimum is capped at the desktop, so a screen never demands more than it.
    const QSize least = screen.minimumSizeHint().boundedTo(desktop);
    // Example: wanted 1200×400 and least 600×500 give 1200×500, then 1000×500 after the cap.
    const QSize size = wanted.expandedTo(least).boundedTo(desktop);
    // findChild() searches all descendants, so a grid nested at any depth counts.
    if (resizable || screen.findChild<QAbstractItemView*>()) {
        // A screen with a grid is resized at will, and may be maximised.
        screen.setMinimumSize(least);
        // This lifts any earlier fixed size, so fixBorder() can be called again on a screen that
        // was fixed before.
        screen.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        screen.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
        screen.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        screen.setSizeGripEnabled(true);
        screen.resize(size);
    } else {
        // setFixedSize() makes the minimum and maximum equal, so the border cannot be dragged.
        screen.setFixedSize(size);
    }
}

QDateEdit* dateField(QWidget* parent, const QString& objectName)
{
    auto* edit = new DateField(parent);
    edit->setObjectName(objectName);
    return edit;
}

QLineEdit* shownField(QWidget* parent, const QString& objectName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    return field;
}

QLineEdit* addShownRow(QFormLayout& form, const QString& label, const QString& objectName)
{
    // The field is parented to the widget the form is set on.
    QLineEdit* field = shownField(form.parentWidget(), objectName);
    form.addRow(label, field);
    return field;
}

QPushButton* namedButton(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

QPushButton* layOutDialog(QDialog& dialog, QLayout* content, const QString& confirmName, const QString& confirmCaption,
                          QPushButton* left)
{
    auto* confirm = namedButton(&dialog, confirmName, confirmCaption);
    // Default makes Enter press confirm. Cancel and left are not auto-default, so focus on them
    // does not take Enter instead.
    confirm->setDefault(true);
    auto* cancel = namedButton(&dialog, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    if (left) {
        left->setAutoDefault(false);
        buttons->addWidget(left);
    }
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    // Constructed on the dialog, this layout is installed as the dialog's own, so the dialog must
    // not have one yet.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(content);
    layout->addLayout(buttons);
    fixBorder(dialog);
    return confirm;
}

PeriodLine periodLine(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    // Zero margins let the period sit flush with the rest of the line a screen adds.
    layout->setContentsMargins(0, 0, 0, 0);
    QDateEdit* from = dateField(widget, QStringLiteral("from"));
    QDateEdit* to = dateField(widget, QStringLiteral("to"));
    layout->addWidget(new QLabel(QStringLiteral("С"), widget));
    layout->addWidget(from);
    layout->addWidget(new QLabel(QStringLiteral("по"), widget));
    layout->addWidget(to);
    return {widget, layout, from, to};
}

bool insertPresses(const QKeyEvent& event, QPushButton* create)
{
    // Ins with any modifier, or a missing, hidden or disabled button, leaves the event to the
    // caller.
    if (event.key() != Qt::Key_Insert || event.modifiers() != Qt::NoModifier || !create || !create->isVisible()
        || !create->isEnabled())
        return false;
    create->click();
    // True tells the caller the key was used to press the button.
    return true;
}
