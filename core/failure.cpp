#include "failure.h"

#include <cassert>
#include <new>

#include "game_types.h"

namespace tessary {

std::string DescribeFailure(std::exception_ptr failure, const std::string& listName)
{
    assert(failure != nullptr);
    try {
        std::rethrow_exception(failure);
    } catch (const GameError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return "not enough memory to read the item file " + listName;
    } catch (const std::exception& error) {
        return std::string("the game failed: ") + error.what();
    } catch (...) {
        return "the game failed for a reason it cannot name";
    }
}

}  // namespace tessary
