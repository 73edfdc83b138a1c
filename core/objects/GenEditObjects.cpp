// The members of the generated-object edits that read and change object lists.
#include "core/settings/ObjectListGenEdit.h"

#include "core/objects/ObjectList.h"
#include "core/objects/VectorObject.h"

void TObjectListGenEdit::AddDeleteObject(const TVectorObject& object)
{
    AddDeleteKey(object.GetHeader().GenKind, object.GetGenKey());
}

void TObjectListGenEdit::AddDeleteList(const TObjectList& objects)
{
    for (int32_t i = 0; i < objects.Count(); ++i)
        AddDeleteObject(objects.GetObject(i));
}

void TObjectListGenEdit::AddInsertObject(const TVectorObject& object)
{
    AddInsertKey(object.GetHeader().GenKind, object.GetGenKey());
}

void TObjectListGenEdit::AddInsertList(const TObjectList& objects)
{
    for (int32_t i = 0; i < objects.Count(); ++i)
        AddInsertObject(objects.GetObject(i));
}

// Removes the generated objects whose key is entered for deletion; the generator kind is not
// compared, and a user's object stays even when its key matches.
void TObjectListGenEdit::CheckList(TObjectList& objects) const
{
    // Runs from the end because DeleteAt moves later entries down: deleting index 2 on the way up
    // would put old index 3 at 2 and skip it.
    for (int32_t i = objects.Count() - 1; i >= 0; --i) {
        const TVectorObject& object = objects.GetObject(i);
        if (object.IsGenerated() && DeleteObjectExists(object.GetGenKey()))
            objects.DeleteAt(i);
    }
}
