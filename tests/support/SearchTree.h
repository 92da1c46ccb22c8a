#pragma once
// A folder tree made by a test under the temporary folder and removed after
// it, for the folder-search tests.

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>

class SearchTree {
public:
    SearchTree()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "kelvane-search-XXXXXX").string();
        root_ = ::mkdtemp(templ.data()) ? templ + '/' : std::string();
    }
    ~SearchTree()
    {
        // Give locked folders back their rights so that they can be removed.
        namespace fs = std::filesystem;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                ::chmod(it->path().c_str(), 0755);
        }
        fs::remove_all(root_, ec);
    }
    SearchTree(const SearchTree&) = delete;
    SearchTree& operator=(const SearchTree&) = delete;

    /// The tree's folder, ending with '/'.
    const std::string& root() const { return root_; }

    /// Makes `entry` below the root: a folder when it ends with '/', else a
    /// file of `size` bytes (its folders made as needed).
    void add(const std::string& entry, size_t size = 0) const
    {
        namespace fs = std::filesystem;
        if (!entry.empty() && entry.back() == '/') {
            fs::create_directories(root_ + entry);
            return;
        }
        fs::create_directories(fs::path(root_ + entry).parent_path());
        std::ofstream(root_ + entry, std::ios::binary) << std::string(size, 'x');
    }

    /// Makes `entry` a symbolic link to the folder `target`.
    void link(const std::string& entry, const std::string& target) const
    {
        std::filesystem::create_directory_symlink(target, root_ + entry);
    }

private:
    std::string root_;
};
