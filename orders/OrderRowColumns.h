#pragma once

#include "DatasetModel.h"

#include <vector>

// The columns that the production orders and the reserve screen show of each
// order row: progress, reserve and paint.
inline std::vector<GridColumn> progressAndPaintColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"done"_qs, u"Готово"_qs, right},
            {u"cnt_done"_qs, u"Сделать"_qs, right},
            {u"msm_s_caption"_qs, u"Ед. изм."_qs, center},
            {u"yesno"_qs, u"Резерв"_qs, center},
            {u"ral_s_caption"_qs, u"Краска"_qs},
            {u"ral_need"_qs, u"Потреб. краски"_qs, right},
            {u"stk_ral"_qs, u"Склад краска"_qs, right},
            {u"free_ral"_qs, u"Своб. краски на складе"_qs, right}};
}
