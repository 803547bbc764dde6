-- Seeds of the system database "zrsystem".

INSERT INTO ua_subsys_base (csub_id, csub_name, localeid, iorder, cversion) VALUES
 ('QV', '预警平台',   'zh-CN', 1,  'V8.700'), ('QV', 'Alert platform',    'en-US', 1,  'V8.700'),
 ('GL', '总账',       'zh-CN', 2,  'V8.700'), ('GL', 'General ledger',    'en-US', 2,  'V8.700'),
 ('AR', '应收款管理', 'zh-CN', 3,  'V8.700'), ('AR', 'Receivables',       'en-US', 3,  'V8.700'),
 ('AP', '应付款管理', 'zh-CN', 4,  'V8.700'), ('AP', 'Payables',          'en-US', 4,  'V8.700'),
 ('SA', '销售管理',   'zh-CN', 5,  'V8.700'), ('SA', 'Sales',             'en-US', 5,  'V8.700'),
 ('PU', '采购管理',   'zh-CN', 6,  'V8.700'), ('PU', 'Purchasing',        'en-US', 6,  'V8.700'),
 ('ST', '库存管理',   'zh-CN', 7,  'V8.700'), ('ST', 'Inventory',         'en-US', 7,  'V8.700'),
 ('KJ', '人力资源',   'zh-CN', 8,  'V8.700'), ('KJ', 'Human resources',   'en-US', 8,  'V8.700'),
 ('YD', '预算管理',   'zh-CN', 9,  'V8.700'), ('YD', 'Budgeting',         'en-US', 9,  'V8.700'),
 ('RP', '智能报表',   'zh-CN', 10, 'V8.700'), ('RP', 'Smart reports',     'en-US', 10, 'V8.700'),
 ('FA', '固定资产',   'zh-CN', 11, 'V8.700'), ('FA', 'Fixed assets',      'en-US', 11, 'V8.700'),
 ('MO', '生产制造',   'zh-CN', 12, 'V8.700'), ('MO', 'Manufacturing',     'en-US', 12, 'V8.700'),
 -- Outsourcing has no Chinese name yet: in a Chinese login it gets no node.
 ('WY', 'Outsourcing', 'en-US', 13, 'V8.700');

INSERT INTO ua_account (cAcc_Id, cAcc_Name, cUnitName, iBeginYear, cAcc_Master) VALUES
 ('001', '华夏精密机械', '华夏精密机械有限公司', 2023, 'admin'),
 ('002', '东方贸易',     '东方贸易有限公司',     2024, 'admin');

INSERT INTO ua_user (cUser_Id, cUser_Name, iAdmin, cDept, cEmail, cMobile, bDisabled) VALUES
 ('admin',            '系统管理员', 1, '信息部',       'admin@huaxia.example.cn',    '13800000000', 0),
 ('qvuser',           '预警服务',   1, NULL,           NULL,                         NULL,          0),
 ('WorkFlowServices', '工作流服务', 1, NULL,           NULL,                         NULL,          0),
 ('demo',             '演示用户',   0, '财务部',       'demo@huaxia.example.cn',     '13800000001', 0),
 ('liqiang',          '李强',       0, '销售部',       'liqiang@huaxia.example.cn',  '13801010003', 0),
 ('zhangwei',         '张伟',       0, '财务部',       'zhangwei@huaxia.example.cn', '13801010001', 0),
 ('wangfang',         '王芳',       0, '财务部',       'wangfang@huaxia.example.cn', '13801010002', 0),
 ('liuyang',          '刘洋',       0, '销售部',       'liuyang@huaxia.example.cn',  '13801010004', 0),
 ('chenjing',         '陈静',       0, '采购部',       'chenjing@huaxia.example.cn', '13801010005', 0),
 ('yangfan',          '杨帆',       0, '采购部',       'yangfan@huaxia.example.cn',  '13801010006', 0),
 ('zhaomin',          '赵敏',       0, '仓储部',       'zhaomin@huaxia.example.cn',  '13801010007', 0),
 ('huanglei',         '黄磊',       0, '仓储部',       'huanglei@huaxia.example.cn', '13801010008', 0),
 ('zhouting',         '周婷',       0, '人力资源部',   'zhouting@huaxia.example.cn', '13801010009', 0),
 ('sunli',            '孙丽',       0, '人力资源部',   'sunli@huaxia.example.cn',    '13801010011', 0),
 ('wuhao',            '吴昊',       0, '信息部',       'wuhao@huaxia.example.cn',    '13801010010', 0),
 ('guojh',            '郭建华',     0, '总经理办公室', 'guojh@huaxia.example.cn',    '13801010012', 1);

INSERT INTO ua_group (cGroup_Id, cGroup_Name, cMemo) VALUES
 ('G001', '财务部',     '总账、应收应付'),
 ('G002', '销售部',     '销售订单与客户'),
 ('G003', '采购部',     '采购订单与供应商'),
 ('G004', '仓储部',     '库存与盘点'),
 ('G005', '人力资源部', '员工与考勤'),
 ('G006', '预警管理员', '维护预警方案'),
 ('G007', '销售主管',   '审批销售订单变更'),
 ('G008', '审计组',     '尚未分配成员');

INSERT INTO ua_role (cGroup_Id, cUser_Id) VALUES
 ('G001', 'demo'), ('G001', 'zhangwei'), ('G001', 'wangfang'),
 ('G002', 'demo'), ('G002', 'liqiang'), ('G002', 'liuyang'),
 ('G003', 'chenjing'), ('G003', 'yangfan'),
 ('G004', 'zhaomin'), ('G004', 'huanglei'),
 ('G005', 'zhouting'), ('G005', 'sunli'),
 ('G006', 'admin'), ('G006', 'demo'), ('G006', 'qvuser'), ('G006', 'wuhao'),
 ('G007', 'liqiang');

INSERT INTO ua_holdauth (cAcc_Id, iYear, cUser_Id, cAuth_Id)
SELECT a.cAcc_Id, y.iYear, u.cUser_Id, 'QV'
FROM ua_account a
JOIN (SELECT 2023 AS iYear UNION ALL SELECT 2024) y ON y.iYear >= a.iBeginYear
JOIN ua_user u ON u.iAdmin = 0 AND u.bDisabled = 0
WHERE a.cAcc_Id = '001' OR u.cUser_Id IN ('demo', 'liqiang');

INSERT INTO rx_enum (enumtype, enumcode, enumname, enumindex, localeid) VALUES
 -- Frequency units: the code is the unit's Chinese name, so that a stored
 -- code finds its unit in every language.
 ('alert.frequence', '分钟', '分钟',   0, 'zh-CN'),
 ('alert.frequence', '小时', '小时',   1, 'zh-CN'),
 ('alert.frequence', '天',   '天',     2, 'zh-CN'),
 ('alert.frequence', '周',   '周',     3, 'zh-CN'),
 ('alert.frequence', '月',   '月',     4, 'zh-CN'),
 ('alert.frequence', '分钟', 'Minute', 0, 'en-US'),
 ('alert.frequence', '小时', 'Hour',   1, 'en-US'),
 ('alert.frequence', '天',   'Day',    2, 'en-US'),
 ('alert.frequence', '周',   'Week',   3, 'en-US'),
 ('alert.frequence', '月',   'Month',  4, 'en-US'),
 ('alert.frequence', '分钟', '分鐘',   0, 'zh-TW'),
 ('alert.frequence', '小时', '小時',   1, 'zh-TW'),
 ('alert.frequence', '天',   '天',     2, 'zh-TW'),
 ('alert.frequence', '周',   '週',     3, 'zh-TW'),
 ('alert.frequence', '月',   '月',     4, 'zh-TW'),
 ('alert.channel',   'mail',       '邮件',         0, 'zh-CN'),
 ('alert.channel',   'sms',        '短信',         1, 'zh-CN'),
 ('alert.channel',   'infocenter', '消息中心',     2, 'zh-CN'),
 ('alert.channel',   'mail',       'Mail',         0, 'en-US'),
 ('alert.channel',   'sms',        'SMS',          1, 'en-US'),
 ('alert.channel',   'infocenter', 'Message centre', 2, 'en-US');

INSERT INTO nq_started_subsys (cAcc_Id, cSub_Id, iorder) VALUES
 -- Account 001 has not started fixed assets (installed) but runs
 -- manufacturing (not installed on this machine).
 ('001', 'QV', 1), ('001', 'GL', 2), ('001', 'AR', 3), ('001', 'AP', 4), ('001', 'SA', 5),
 ('001', 'PU', 6), ('001', 'ST', 7), ('001', 'KJ', 8), ('001', 'YD', 9), ('001', 'RP', 10),
 ('001', 'MO', 12), ('001', 'WY', 13),
 ('002', 'QV', 1), ('002', 'GL', 2), ('002', 'AR', 3), ('002', 'AP', 4), ('002', 'SA', 5),
 ('002', 'PU', 6), ('002', 'ST', 7);

-- The demo user holds every right the sources and their components name,
-- in both accounts; 李强 only those of receivables and sales.
INSERT INTO nq_user_auth (cAcc_Id, cUser_Id, cAuth_Id)
SELECT a.cAcc_Id, 'demo', r.id
FROM ua_account a,
     (SELECT 'QV0001' AS id UNION ALL SELECT 'QV0002' UNION ALL SELECT 'QV0011' UNION ALL SELECT 'QV0012'
      UNION ALL SELECT 'QV0101' UNION ALL SELECT 'QV0111'
      UNION ALL SELECT 'QV0201' UNION ALL SELECT 'QV0202' UNION ALL SELECT 'QV0203'
      UNION ALL SELECT 'QV0301'
      UNION ALL SELECT 'QV0401' UNION ALL SELECT 'QV0402' UNION ALL SELECT 'QV0411'
      UNION ALL SELECT 'QV0501' UNION ALL SELECT 'QV0590'
      UNION ALL SELECT 'QV0601' UNION ALL SELECT 'QV0602' UNION ALL SELECT 'QV0611' UNION ALL SELECT 'QV0690'
      UNION ALL SELECT 'QV0701' UNION ALL SELECT 'QV0702' UNION ALL SELECT 'QV0711' UNION ALL SELECT 'QV0790'
      UNION ALL SELECT 'QV0801' UNION ALL SELECT 'QV0802'
      UNION ALL SELECT 'QV0901'
      UNION ALL SELECT 'QV1001' UNION ALL SELECT 'QV1101' UNION ALL SELECT 'QV1190'
      UNION ALL SELECT 'QV1201') r;

INSERT INTO nq_user_auth (cAcc_Id, cUser_Id, cAuth_Id) VALUES
 ('001', 'liqiang',  'QV0201'), ('001', 'liqiang',  'QV0202'),
 ('001', 'liqiang',  'QV0401'), ('001', 'liqiang',  'QV0402'), ('001', 'liqiang', 'QV0411'),
 ('001', 'zhangwei', 'QV0101'), ('001', 'zhangwei', 'QV0111'), ('001', 'zhangwei', 'QV0201'),
 ('001', 'zhangwei', 'QV0301'),
 ('001', 'chenjing', 'QV0501'), ('001', 'chenjing', 'QV0590'),
 ('001', 'zhaomin',  'QV0601'), ('001', 'zhaomin',  'QV0602'), ('001', 'zhaomin', 'QV0611'),
 ('001', 'zhouting', 'QV0701'), ('001', 'zhouting', 'QV0702'), ('001', 'zhouting', 'QV0711'),
 ('001', 'zhouting', 'QV0790'),
 ('002', 'liqiang',  'QV0401'), ('002', 'liqiang',  'QV0402');

INSERT INTO nq_function (name, body) VALUES
 ('fn_ua_group_withuser',
  'select case when exists (select 1 from ua_role where cGroup_Id = ?1) then 1 else 0 end');
