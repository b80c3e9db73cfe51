#pragma once
// Everyone the current user follows, 20 at a time, as the group members panel lists a group.
#include "groups/UserGroupUsersViewController.h"

class UserGroupAllUsersViewController : public UserGroupUsersViewController {
public:
    UserGroupAllUsersViewController() = default;

protected:
    QString requestPage(int cursor) override;
};
