/*
 * Walks the object tree below a form and replaces each text that is a "ste" key by its
 * translation. LocalizeComponents does the walk, LocalizeObject picks the texts that fit the
 * object's class, and Tr decides whether a text changes. Setters run only for changed texts, so
 * other widgets get no needless updates or signals.
 */
#include "ui/LocalizeForm.h"

#include "core/settings/Localization.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QToolBox>
#include <QVariant>
#include <QWidget>

namespace {

// Translates text in place; true when it changed. Texts not beginning with "ste" are
// left alone without a lookup.
bool Tr(QString& text)
{
    // The test is case-sensitive and looks only at the start of the text.
    if (!text.startsWith(QLatin1String("ste")))
        return false;
    const QString translated = QString::fromStdString(Translate(text.toStdString()));
    // A key that translates to itself counts as unchanged, so the callers leave the widget alone.
    if (translated == text)
        return false;
    text = translated;
    return true;
}

template <typename Get, typename Set>
void TrText(Get get, Set set)
{
    QString text = get();
    if (Tr(text))
        set(text);
}

void TrProperty(QObject* o, const char* name)
{
    const QVariant value = o->property(name);
    // A property the object lacks gives an invalid variant and stops here, so none is created by
    // accident.
    if (value.typeId() != QMetaType::QString)
        return;
    QString text = value.toString();
    if (Tr(text))
        o->setProperty(name, text);
}

void LocalizeWidget(QWidget* w)
{
    // Tool bars, dock widgets and child windows show their titles.
    TrText([&] { return w->windowTitle(); }, [&](const QString& t) { w->setWindowTitle(t); });
    TrText([&] { return w->toolTip(); }, [&](const QString& t) { w->setToolTip(t); });
    TrText([&] { return w->statusTip(); }, [&](const QString& t) { w->setStatusTip(t); });
}

void LocalizeComboBox(QComboBox* box)
{
    if (box->isEditable() && box->lineEdit())
        TrText([&] { return box->currentText(); }, [&](const QString& t) { box->setEditText(t); });
    bool itemChanged = false;
    for (int i = 0; i < box->count(); ++i) {
        QString text = box->itemText(i);
        if (Tr(text)) {
            box->setItemText(i, text);
            itemChanged = true;
        }
    }
    // With "tag" 2, one translated item is enough to select index 2, whatever was selected before.
    // Boxes without translated items keep their selection.
    if (itemChanged)
        box->setCurrentIndex(box->property("tag").toInt());
}

void LocalizeHeader(QHeaderView* header)
{
    QAbstractItemModel* model = header->model();
    if (!model)
        return;
    const Qt::Orientation orientation = header->orientation();
    // Sections are counted below the root index, because a view may show only a branch of its
    // model.
    const int sections = orientation == Qt::Horizontal ? model->columnCount(header->rootIndex())
                                                       : model->rowCount(header->rootIndex());
    for (int s = 0; s < sections; ++s) {
        QString text = model->headerData(s, orientation, Qt::DisplayRole).toString();
        if (Tr(text))
            model->setHeaderData(s, orientation, text, Qt::DisplayRole);
    }
}

// The tests are separate and not a chain, since one object can match several: a label has its text
// translated here and its tool tip as a widget. The tabs of a tab widget are reached through the
// tab bar among its children.
void LocalizeObject(QObject* o)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        LocalizeWidget(w);
    if (auto* label = qobject_cast<QLabel*>(o))
        TrText([&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
    if (auto* button = qobject_cast<QAbstractButton*>(o))
        TrText([&] { return button->text(); }, [&](const QString& t) { button->setText(t); });
    if (auto* group = qobject_cast<QGroupBox*>(o))
        TrText([&] { return group->title(); }, [&](const QString& t) { group->setTitle(t); });
    if (auto* box = qobject_cast<QComboBox*>(o))
        LocalizeComboBox(box);
    if (auto* tabs = qobject_cast<QTabBar*>(o)) {
        for (int i = 0; i < tabs->count(); ++i) {
            TrText([&] { return tabs->tabText(i); }, [&](const QString& t) { tabs->setTabText(i, t); });
            TrText([&] { return tabs->tabToolTip(i); }, [&](const QString& t) { tabs->setTabToolTip(i, t); });
        }
    }
    if (auto* toolBox = qobject_cast<QToolBox*>(o)) {
        for (int i = 0; i < toolBox->count(); ++i)
            TrText([&] { return toolBox->itemText(i); }, [&](const QString& t) { toolBox->setItemText(i, t); });
    }
    if (auto* menu = qobject_cast<QMenu*>(o))
        TrText([&] { return menu->title(); }, [&](const QString& t) { menu->setTitle(t); });
    if (auto* action = qobject_cast<QAction*>(o)) {
        // The text goes first. An action without a tip of its own reports one derived from its
        // text, with the "&" removed; while the text was still a key, that tip would be looked up
        // as a different key and then stored as a fixed tip.
        TrText([&] { return action->text(); }, [&](const QString& t) { action->setText(t); });
        TrText([&] { return action->toolTip(); }, [&](const QString& t) { action->setToolTip(t); });
        TrText([&] { return action->statusTip(); }, [&](const QString& t) { action->setStatusTip(t); });
    }
    if (auto* header = qobject_cast<QHeaderView*>(o))
        LocalizeHeader(header);
    if (auto* dialog = qobject_cast<QFileDialog*>(o)) {
        QStringList filters = dialog->nameFilters();
        bool changed = false;
        for (QString& f : filters)
            changed = Tr(f) || changed;
        if (changed)
            dialog->setNameFilters(filters);
    }
    TrProperty(o, "caption");
    TrProperty(o, "filter");
    TrProperty(o, "otherButtonCaption");
}

} // namespace

void LocalizeForm(QWidget* form)
{
    if (!form)
        return;
    // The title is handled here because LocalizeComponents leaves its own argument out. Other
    // texts of the form itself, such as its tool tip, are not translated.
    TrText([&] { return form->windowTitle(); }, [&](const QString& t) { form->setWindowTitle(t); });
    LocalizeComponents(form);
}

void LocalizeComponents(QObject* c)
{
    if (!c)
        return;
    // Guarded copies: translating may add or remove children (a combo box rebuilding
    // its view).
    QList<QPointer<QObject>> children;
    // The list is copied because children() is the live list, which may change during the loop. A
    // deleted child turns its guarded pointer null and is skipped.
    for (QObject* child : c->children())
        children.append(child);
    for (const QPointer<QObject>& child : children) {
        if (!child)
            continue;
        LocalizeObject(child);
        // Checked again, since translating the child may have deleted it.
        if (child)
            LocalizeComponents(child);
    }
}
