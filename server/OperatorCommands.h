#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "server/AccountStore.h"

namespace woodspin::server {

// "accounts list [--app ID]", "accounts set-money ACCOUNT AMOUNT", "accounts grant-no-ads ACCOUNT",
// "accounts revoke-no-ads ACCOUNT": `args` starts after "accounts". Answers the exit status.
int RunAccountsCommand(AccountStore& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace woodspin::server
