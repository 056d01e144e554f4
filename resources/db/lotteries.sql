-- The lotteries that ship, written from the games' public rules.
-- TypeID: 1 福彩 (welfare lottery), 0 体彩 (sports lottery).
-- A zone's KjSpecCodeCount is the number of special numbers a draw adds after
-- the base numbers (the second-zone numbers where the game has a second zone).
-- Prize patterns (ShotTypeA): alternatives separated by "|", each the number
-- of base numbers hit and, where the draw has special numbers, "+" and how
-- many of them were hit. Fixed prizes in yuan; 0 is a floating prize.
-- Ids below 100000 are the built-in lotteries; the editor allocates custom
-- lotteries from 100001, rules and prize groups from 1001.

INSERT INTO ChinaCanton (AreaID, AreaName) VALUES
 (1, '全国'),
 (2, '北京'), (3, '天津'), (4, '河北'), (5, '山西'), (6, '内蒙古'),
 (7, '辽宁'), (8, '吉林'), (9, '黑龙江'),
 (10, '上海'), (11, '江苏'), (12, '浙江'), (13, '安徽'), (14, '福建'), (15, '江西'), (16, '山东'),
 (17, '河南'), (18, '湖北'), (19, '湖南'),
 (20, '广东'), (21, '广西'), (22, '海南'),
 (23, '重庆'), (24, '四川'), (25, '贵州'), (26, '云南'), (27, '西藏'),
 (28, '陕西'), (29, '甘肃'), (30, '青海'), (31, '宁夏'), (32, '新疆'),
 (36, '自定义玩法');

INSERT INTO LotteryRule (RuleID, RuleName, CodeMin, CodeMax, CodeCount, KjBaseCodeCount, KjSpecCodeCount, WantSeqShot) VALUES
 (1, '双色球红球', 1, 33, 6, 6, 1, 0),
 (2, '双色球蓝球', 1, 16, 1, 1, 0, 0),
 (3, '大乐透前区', 1, 35, 5, 5, 2, 0),
 (4, '大乐透后区', 1, 12, 2, 2, 0, 0),
 (5, '七乐彩', 1, 30, 7, 7, 1, 0),
 (6, '22选5', 1, 22, 5, 5, 0, 0),
 (7, '15选5', 1, 15, 5, 5, 0, 0),
 (8, '36选7', 1, 36, 7, 7, 1, 0);

INSERT INTO LotteryInfo (LotteryID, LotteryName, TypeID, LotName, RuleIDA, RuleIDB, ResultID, Active) VALUES
 (1, '双色球', 1, 'ssq', 1, 2, 1, 1),
 (2, '大乐透', 0, 'dlt', 3, 4, 2, 1),
 (3, '七乐彩', 1, 'qlc', 5, 0, 3, 1),
 (4, '22选5', 0, '', 6, 0, 4, 1),
 (5, '15选5', 1, '', 7, 0, 5, 1),
 (6, '36选7', 0, '', 8, 0, 6, 1);

-- 双色球, 大乐透 and 七乐彩 are sold nationwide; 15选5 is the joint game of
-- the East China provinces; 22选5 and 36选7 are provincial sports-lottery games.
INSERT INTO LotteryArea (AreaID, LotteryID) VALUES
 (1, 1), (1, 2), (1, 3),
 (10, 5), (11, 5), (12, 5), (13, 5), (14, 5), (15, 5), (16, 5),
 (14, 4), (14, 6);

-- 双色球: 6 of 01-33 and 1 of 01-16.
INSERT INTO BonusGrade (ResultID, GradeID, GradeName, GradeMemo, ShotTypeA, GradeBounsMemo, GradeBouns) VALUES
 (1, 1, '一等奖', '选中6个基本号码及特别号码', '6+1', '浮动奖金', 0),
 (1, 2, '二等奖', '选中6个基本号码', '6+0', '浮动奖金', 0),
 (1, 3, '三等奖', '选中5个基本号码及特别号码', '5+1', '固定奖金3000元', 3000),
 (1, 4, '四等奖', '选中5个基本号码或选中4个基本号码及特别号码', '5+0|4+1', '固定奖金200元', 200),
 (1, 5, '五等奖', '选中4个基本号码或选中3个基本号码及特别号码', '4+0|3+1', '固定奖金10元', 10),
 (1, 6, '六等奖', '选中2个、1个或0个基本号码及特别号码', '2+1|1+1|0+1', '固定奖金5元', 5);

-- 大乐透: 5 of 01-35 (front) and 2 of 01-12 (back).
INSERT INTO BonusGrade (ResultID, GradeID, GradeName, GradeMemo, ShotTypeA, GradeBounsMemo, GradeBouns) VALUES
 (2, 1, '一等奖', '选中5个前区号码及2个后区号码', '5+2', '浮动奖金', 0),
 (2, 2, '二等奖', '选中5个前区号码及1个后区号码', '5+1', '浮动奖金', 0),
 (2, 3, '三等奖', '选中5个前区号码', '5+0', '固定奖金10000元', 10000),
 (2, 4, '四等奖', '选中4个前区号码及2个后区号码', '4+2', '固定奖金3000元', 3000),
 (2, 5, '五等奖', '选中4个前区号码及1个后区号码', '4+1', '固定奖金300元', 300),
 (2, 6, '六等奖', '选中3个前区号码及2个后区号码', '3+2', '固定奖金200元', 200),
 (2, 7, '七等奖', '选中4个前区号码', '4+0', '固定奖金100元', 100),
 (2, 8, '八等奖', '选中3个前区号码及1个后区号码或选中2个前区号码及2个后区号码', '3+1|2+2', '固定奖金15元', 15),
 (2, 9, '九等奖', '选中3个前区号码，或选中2个前区号码及1个后区号码，或选中1个或0个前区号码及2个后区号码', '3+0|2+1|1+2|0+2', '固定奖金5元', 5);

-- 七乐彩: 7 of 01-30 and a special number drawn from the other 23.
INSERT INTO BonusGrade (ResultID, GradeID, GradeName, GradeMemo, ShotTypeA, GradeBounsMemo, GradeBouns) VALUES
 (3, 1, '一等奖', '选中7个基本号码', '7+0', '浮动奖金', 0),
 (3, 2, '二等奖', '选中6个基本号码及特别号码', '6+1', '浮动奖金', 0),
 (3, 3, '三等奖', '选中6个基本号码', '6+0', '浮动奖金', 0),
 (3, 4, '四等奖', '选中5个基本号码及特别号码', '5+1', '固定奖金200元', 200),
 (3, 5, '五等奖', '选中5个基本号码', '5+0', '固定奖金50元', 50),
 (3, 6, '六等奖', '选中4个基本号码及特别号码', '4+1', '固定奖金10元', 10),
 (3, 7, '七等奖', '选中4个基本号码', '4+0', '固定奖金5元', 5);

-- 22选5: 5 of 01-22.
INSERT INTO BonusGrade (ResultID, GradeID, GradeName, GradeMemo, ShotTypeA, GradeBounsMemo, GradeBouns) VALUES
 (4, 1, '一等奖', '选中5个基本号码', '5', '浮动奖金', 0),
 (4, 2, '二等奖', '选中4个基本号码', '4', '固定奖金50元', 50),
 (4, 3, '三等奖', '选中3个基本号码', '3', '固定奖金5元', 5);

-- 15选5: 5 of 01-15.
INSERT INTO BonusGrade (ResultID, GradeID, GradeName, GradeMemo, ShotTypeA, GradeBounsMemo, GradeBouns) VALUES
 (5, 1, '一等奖', '选中5个基本号码', '5', '浮动奖金', 0),
 (5, 2, '二等奖', '选中4个基本号码', '4', '浮动奖金', 0);

-- 36选7: 7 of 01-36 and a special number drawn from the other 29.
INSERT INTO BonusGrade (ResultID, GradeID, GradeName, GradeMemo, ShotTypeA, GradeBounsMemo, GradeBouns) VALUES
 (6, 1, '一等奖', '选中7个基本号码', '7+0', '浮动奖金', 0),
 (6, 2, '二等奖', '选中6个基本号码及特别号码', '6+1', '浮动奖金', 0),
 (6, 3, '三等奖', '选中6个基本号码', '6+0', '浮动奖金', 0),
 (6, 4, '四等奖', '选中5个基本号码及特别号码', '5+1', '浮动奖金', 0),
 (6, 5, '五等奖', '选中5个基本号码', '5+0', '浮动奖金', 0),
 (6, 6, '六等奖', '选中4个基本号码及特别号码', '4+1', '浮动奖金', 0),
 (6, 7, '七等奖', '选中4个基本号码或选中3个基本号码及特别号码', '4+0|3+1', '浮动奖金', 0);
