/*
 * One tick of a paid game's win count, moving countvalue on by countstep and reporting the end.
 */
#include "windisplay/core/wincount.h"

#include "platform/checked.h"

namespace tarvos::windisplay {

CountTick counttick(i32 &countvalue, i16 &countstep, i32 thiswin, i16 winroll) {
    if (winroll == 0) countvalue = thiswin;
    platform::checkedAdd(countvalue, countstep);
    // Reaching 150 makes the next step 15; reaching 151 makes it 40.
    countstep = countstepfor(countvalue);
    if (countvalue < thiswin) return {.ended = false, .shown = countvalue};
    countvalue = 0;
    return {.ended = true, .shown = thiswin};
}

} // namespace tarvos::windisplay
