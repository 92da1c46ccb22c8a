#pragma once
// A movie row list kept in memory: the rows' texts and items, for listings
// without a window (tools, benchmarks, tests).

#include "browse/MovieItem.h"
#include "browse/MovieRowList.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class MovieRowTable : public MovieRowList {
public:
    struct Row {
        std::array<std::string, 4> texts;
        int image = -1;
        std::unique_ptr<MovieItem> item;
    };

    void ReleaseAllItems() override;
    void DeleteAllItems() override;
    int InsertItem(int index, const std::string& text, int image) override;
    void SetItemText(int index, int column, const std::string& text) override;
    void SetItemData(int index, std::unique_ptr<MovieItem> item) override;

    const std::vector<Row>& rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};
