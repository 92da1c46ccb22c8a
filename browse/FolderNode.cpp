#include "browse/FolderNode.h"

FolderNode FolderNode::ForDesktop()
{
    return FolderNode{};
}

FolderNode FolderNode::ForChild(const std::shared_ptr<ShellFolder>& parentFolder, const ShellItemId& item)
{
    FolderNode node;
    node.relativeId = {item};
    node.absoluteId = JoinIds(parentFolder ? parentFolder->idList() : ShellIdList{}, node.relativeId);
    node.parentFolder = parentFolder ? parentFolder : ShellFolder::Desktop();
    return node;
}

std::optional<FolderNode> FolderNode::ForPath(const std::string& absolutePath)
{
    if (absolutePath.empty() || absolutePath.front() != '/')
        return std::nullopt;
    ShellIdList ids{{ShellItemId::Kind::Computer, {}, {}}, {ShellItemId::Kind::FileSystemRoot, {}, {}}};
    std::string::size_type start = 0;
    while (start < absolutePath.size()) {
        std::string::size_type slash = absolutePath.find('/', start);
        if (slash == std::string::npos)
            slash = absolutePath.size();
        if (slash > start)
            ids.push_back(ShellItemId{ShellItemId::Kind::Folder, absolutePath.substr(start, slash - start), {}});
        start = slash + 1;
    }
    FolderNode node;
    node.relativeId = {ids.back()};
    node.absoluteId = ids;
    ids.pop_back();
    node.parentFolder = ShellFolder::FromIdList(ids);
    return node;
}
