// record_clipboard.cpp — row snapshots and the record clipboard.
#include "catalog/record_clipboard.h"

#include "catalog/catalog_edit_rules.h"

namespace qx {

TRec::TRec(const CatalogTable* dataSet, bool exclude, const std::optional<QStringList>& fieldNames) {
    // Returns with no dataset and no fields, so AssignToDataSet on such a snapshot always returns
    // false.
    if (!dataSet || dataSet->IsEmpty() || dataSet->Current() < 0) return;
    dataSet_ = dataSet;
    auto take = [&](int column) {
        const QString name = dataSet->ColumnName(column);
        fields_.push_back({name, dataSet->FieldValue(name)});
    };
    // exclude is consulted only when a name list is given.
    if (!fieldNames) {
        for (int c = 0; c < dataSet->ColumnCount(); ++c)
            take(c);
    } else if (exclude) {
        for (int c = 0; c < dataSet->ColumnCount(); ++c)
            if (!fieldNames->contains(dataSet->ColumnName(c), Qt::CaseSensitive)) take(c);
    } else {
        // A listed name that the dataset lacks is skipped. A name listed twice is taken twice.
        for (const QString& name : *fieldNames) {
            const int c = dataSet->ColumnIndex(name);
            if (c >= 0) take(c);
        }
    }
}

bool TRec::AssignToDataSet(CatalogTable* dataSet) const {
    if (!dataSet || dataSet != dataSet_) return false;
    for (const TRecField& f : fields_) {
        const int c = dataSet->ColumnIndex(f.FieldName);
        // Skips maintained columns, so that the engine numbers pasted rows itself.
        if (c < 0 || dataSet->IsMaintained(c)) continue;
        dataSet->SetFieldValue(f.FieldName, f.Value);
    }
    return true;
}

void TRec::Clear() {
    fields_.clear();
    dataSet_ = nullptr;
}

void TRecClipBoard::CopyRecords(CatalogTable* dataSet, const std::optional<QStringList>& fieldNames, bool exclude,
                                std::vector<int>* selectedRows) {
    // Copying from an empty or missing dataset leaves the previous clipboard as it was.
    if (!dataSet || dataSet->IsEmpty()) return;
    Clear();
    dataSet_ = dataSet;
    // A selection of one row is ignored: the current row is copied and the selection is not
    // cleared.
    if (selectedRows && selectedRows->size() > 1) {
        const int remembered = dataSet->Current();
        try {
            for (int row : *selectedRows) {
                dataSet->SetCurrent(row);
                records_.emplace_back(dataSet, exclude, fieldNames);
            }
        } catch (...) {
            // The cursor is put back before the exception goes on, so a failed copy does not move
            // the grid's current row.
            dataSet->SetCurrent(remembered);
            throw;
        }
        selectedRows->clear();
        dataSet->SetCurrent(remembered);
    } else {
        records_.emplace_back(dataSet, exclude, fieldNames);
    }
}

void TRecClipBoard::PasteRecords(CatalogTable* dataSet) {
    if (!dataSet || dataSet != dataSet_ || records_.empty()) return;
    if (records_.size() == 1) {
        // The snapshot is assigned only and never posted. A dataset that is already editing or
        // inserting keeps its own state.
        if (dataSet->State() == DataSetState::Browse) dataSet->Edit();
        records_.front().AssignToDataSet(dataSet);
        return;
    }
    for (const TRec& rec : records_) {
        dataSet->Insert();
        rec.AssignToDataSet(dataSet);
        // The rule check runs before Post. A failure there propagates and leaves the remaining
        // snapshots unpasted.
        CheckPendingRow(*dataSet);  // a pasted row is held to the rules of a typed one
        dataSet->Post();
    }
}

void TRecClipBoard::Clear() {
    records_.clear();
    dataSet_ = nullptr;
}

TRecClipBoard& RecClipBoard() {
    // Created on first use and shared by every caller for the rest of the run.
    static TRecClipBoard clipboard;
    return clipboard;
}

void CopyRecords(CatalogTable* dataSet, const std::optional<QStringList>& fieldNames, bool exclude,
                 std::vector<int>* selectedRows) {
    RecClipBoard().CopyRecords(dataSet, fieldNames, exclude, selectedRows);
}

void PasteRecords(CatalogTable* dataSet) {
    RecClipBoard().PasteRecords(dataSet);
}

}  // namespace qx
