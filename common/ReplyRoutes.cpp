/*
 * Keeps two tables, one of handlers by reply kind and one of answers by question, where a later
 * registration replaces the earlier one. Both lookups test the entry's owner with loaded_ first,
 * so a window that is not loaded counts as having registered nothing.
 */
#include "common/ReplyRoutes.h"

#include <iterator>

void ReplyRoutes::take(Form* owner, ReplyKind kind, const char* name, Take take) {
    takers_[kind] = Taker{owner, Route{name ? QString::fromLatin1(name) : QString(), std::move(take)}};
}

void ReplyRoutes::answer(Form* owner, ReplyQuestion question, Answer answer) {
    answerers_[question] = Answerer{owner, std::move(answer)};
}

void ReplyRoutes::drop(const Form* owner) {
    std::erase_if(takers_, [owner](const auto& t) { return t.second.owner == owner; });
    std::erase_if(answerers_, [owner](const auto& a) { return a.second.owner == owner; });
}

std::optional<ReplyRoutes::Route> ReplyRoutes::route(ReplyKind kind) const {
    const auto it = takers_.find(kind);
    if (it == takers_.end() || !loaded_(it->second.owner)) return std::nullopt;
    return it->second.route;
}

int ReplyRoutes::ask(ReplyQuestion question) const {
    const auto it = answerers_.find(question);
    if (it == answerers_.end() || !loaded_(it->second.owner)) return -1;
    // Copied before the call, so an answer that drops its own window's routes does not destroy the
    // function while it runs.
    const Answer answer = it->second.answer;
    return answer();
}
