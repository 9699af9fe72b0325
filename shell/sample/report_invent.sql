-- The sample project's inventory, run into INVENT.FDB after the transfer of the existing state:
-- the title page and the columns only the inventory has, which the transfer never touches.

insert into INFO (OBJ_NAME, ADDRESS, TEL, DIRECTOR, EXEC_ORG, EXECUTORS, FIN_DATE)
  values ('ТОВ «Полісся-Деревметал»', '10031, м. Житомир, вул. Промислова, 12', '(0412) 00-00-00',
          'Директор Коваленко П. І.', 'Служба охорони навколишнього середовища ТОВ «Полісся-Деревметал»',
          'Інженер-еколог Мельник О. В.', '2024-11-15');

-- Table 2.1: the technological stage of each evolving source.
update EVOLVING_SRC set TECHSTAGE = 'Вироблення теплової енергії' where PROD_ID = 3530;
update EVOLVING_SRC set TECHSTAGE = 'Механічне оброблення деревини' where PROD_ID = 16 and EMISSRC_ID in (4, 5, 6);
update EVOLVING_SRC set TECHSTAGE = 'Сушіння пиломатеріалів' where PROD_ID = 16 and EMISSRC_ID in (7, 8, 16);
update EVOLVING_SRC set TECHSTAGE = 'Оздоблення виробів' where PROD_ID = 16 and EMISSRC_ID in (9, 10, 11);
update EVOLVING_SRC set TECHSTAGE = 'Зварювання і різання металу' where PROD_ID = 25 and EMISSRC_ID in (17, 18, 19);
update EVOLVING_SRC set TECHSTAGE = 'Механічне і термічне оброблення металу' where PROD_ID = 25 and EMISSRC_ID in (20, 21, 27, 28);
update EVOLVING_SRC set TECHSTAGE = 'Фарбування металоконструкцій' where PROD_ID = 25 and EMISSRC_ID = 22;
update EVOLVING_SRC set TECHSTAGE = 'Обслуговування акумуляторів' where PROD_ID = 25 and EMISSRC_ID = 24;
update EVOLVING_SRC set TECHSTAGE = 'Транспортування і зберігання' where PROD_ID = 52;

-- Table 2.3: the cleaning units' repair and the control of their work.
update GOU set REPAIR_PER = 'Щороку, у міжопалювальний період', REPAIR_DATE = '2024-08-20' where SITE_ID = 1 and EMISSRC_ID = 2;
update GOU set REPAIR_PER = 'Щороку', REPAIR_DATE = '2024-07-15' where REPAIR_PER is null;
update GOU_DATA set STAGE = CHAIN_POS, CONTROL = 'Перепад тиску, 1 раз на зміну; ефективність - 1 раз на рік';

-- Table 2.4: what each production makes and uses in the year; the specific emission is the year's
-- emission per unit of product.
update EMIS_PER_PROD set PRODUCT_NAME = 'Теплова енергія', PRODUCT_UNIT = 'Гкал', PRODUCT_QUAN = 6200,
                         MATERIAL_NAME = 'Газ природний і деревні відходи', MATERIAL_UNIT = 'т у. п.', MATERIAL_QUAN = 1240
  where PROD_ID = 3530;
update EMIS_PER_PROD set PRODUCT_NAME = 'Столярні вироби і піддони', PRODUCT_UNIT = 'м3', PRODUCT_QUAN = 4800,
                         MATERIAL_NAME = 'Пиломатеріали', MATERIAL_UNIT = 'м3', MATERIAL_QUAN = 7200
  where PROD_ID = 16;
update EMIS_PER_PROD set PRODUCT_NAME = 'Металоконструкції', PRODUCT_UNIT = 'т', PRODUCT_QUAN = 380,
                         MATERIAL_NAME = 'Металопрокат', MATERIAL_UNIT = 'т', MATERIAL_QUAN = 410
  where PROD_ID = 25;
update EMIS_PER_PROD set PRODUCT_NAME = 'Перевезені і збережені вантажі', PRODUCT_UNIT = 'т', PRODUCT_QUAN = 12500,
                         MATERIAL_NAME = 'Паливо дизельне', MATERIAL_UNIT = 'т', MATERIAL_QUAN = 46
  where PROD_ID = 52;
update EMIS_PER_PROD set EMIS_SPECIFIC = round(EMIS_FACT * 1000 / PRODUCT_QUAN, 6), SPEC_UNIT = 'кг/' || PRODUCT_UNIT
  where PRODUCT_QUAN > 0;
