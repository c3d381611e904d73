// CommentListViewControllerStandIn: the full comment list until the real one
// lands: a plain screen whose view lists the first page of comments, one line
// each, under the comments' header. The detail page lays its view over
// itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Service/CommentProviderProtocol.h"
#include "platform/ui/ViewController.h"

class KelvaroComment;

class CommentListViewControllerStandIn : public platform::ViewController, public CommentProviderProtocol {
public:
    CommentListViewControllerStandIn() = default;

    void loadView() override;
    // Asks the page of the media's comments.
    void loadCommentsByMediaIdPageSizeIndexOfPage(const std::string& mediaId, int pageSize, int pageIndex);

    void providerWillGetCommentList(ProviderBase& provider) override;
    void providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) override;
    void providerFailGetCommentList(const platform::Error& error) override;

    const std::vector<std::shared_ptr<KelvaroComment>>& dataSource() const { return dataSource_; }

private:
    void showComments();

    std::vector<std::shared_ptr<KelvaroComment>> dataSource_;
    int numTotal_ = -1;
};
