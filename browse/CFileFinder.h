#pragma once
// The folder search's array of hits: walks a folder tree for the files whose
// names match a pattern and keeps the records in the order a sort code gives.

#include "browse/FileFacts.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CFileFinder {
public:
    /// Sort codes of AddSorted and Find; every other code appends at the end.
    enum Order : int {
        OrderSizeAscending = 2,
        OrderSizeDescending = 3,
        OrderPathAscending = 4,
        OrderPathDescending = 5,
        OrderCreatedAscending = 8,
        OrderCreatedDescending = 9,
        OrderLastWriteAscending = 16,
        OrderLastWriteDescending = 17,
        OrderLastAccessAscending = 32,
        OrderLastAccessDescending = 33,
    };

    CFileFinder() = default;
    virtual ~CFileFinder() = default;
    CFileFinder(const CFileFinder&) = default;
    CFileFinder& operator=(const CFileFinder&) = default;
    CFileFinder(CFileFinder&&) = default;
    CFileFinder& operator=(CFileFinder&&) = default;

    /// Walks `folder` (a folder text ending with '/') and adds a record for
    /// every file whose name matches `pattern`: the sub-folders first, depth
    /// first, then the folder's own matching files. Hidden entries are walked
    /// and listed like any other; folders are listed only with
    /// `includeFolders`, and walked only with `recurse`. A folder that cannot
    /// be read is skipped. A folder reached again through a symbolic link is
    /// not walked again, so every walk ends. A non-zero `*cancel`, tested
    /// after every entry, ends the whole walk; `*counter` is raised by one for
    /// each record as it is found. Returns the number of records added.
    int Find(const std::string& folder, const std::string& pattern, bool recurse, int order,
        bool includeFolders, const std::atomic<std::int32_t>* cancel = nullptr,
        std::atomic<std::int32_t>* counter = nullptr);

    /// Inserts a copy of `record` at the place that `order` gives, before the
    /// records whose key equals its own, and returns that index. The array is
    /// expected to be in that order already (as AddSorted keeps it).
    virtual int AddSorted(const FileFacts& record, int order);

    /// Places `records` exactly as AddSorted would, called for each of them in
    /// turn, but with one sort instead of one insertion per record.
    void AddAllSorted(std::vector<FileFacts> records, int order);

    int GetSize() const { return static_cast<int>(records_.size()); }
    const FileFacts& GetAt(int index) const { return records_[static_cast<size_t>(index)]; }
    const FileFacts& operator[](int index) const { return GetAt(index); }
    void RemoveAll() { records_.clear(); }

private:
    std::vector<FileFacts> records_;
};
