-- The sample project, existing state (OBJ.FDB): a small woodworking enterprise with its boiler
-- house on one production site and a metal shop on the other. Run into a copy of the program's
-- empty object database at build time (aeris-mksample, see sample.ini); derive.sql completes the
-- concentrations, the hourly emissions and the evolving data that follow from what is here.
--
-- Coordinates are metres in one system for both sites: X to the east, Y to the north, from the
-- south-west corner of site 1. A source's type (EMISSRC_TYPE): 0 point (a round mouth), 1 a
-- rectangular mouth centred on X1, Y1 (X2 x Y2 its sides), 2 linear from X1, Y1 to X2, Y2, 3 area
-- centred on X1, Y1 (X2 long, Y2 wide, turned by ANGLE degrees). Heights and diameters in m, gas
-- speed in m/s, volume in m3/s, temperature in degrees C; emissions GS in g/s (the largest),
-- TY in t/year. Substance codes: 2-ТП code x 100000 + sanitary (ГДК) code, names as in the
-- shipped reference. The numbers are made up for the example, sized as such plants emit.

insert into PROD_SITES (SITE_ID, SITE_NAME) values (1, 'Проммайданчик №1 (вул. Промислова, 12): котельня, деревообробний цех');
insert into PROD_SITES (SITE_ID, SITE_NAME) values (2, 'Проммайданчик №2 (вул. Заводська, 5): механічний цех');

insert into PRODUCTIONS (PROD_ID, PROD_NAME) values (16, 'Оброблення деревини та виготовлення виробів з деревини та корка, крім меблів; виготовлення виробів із соломки та рослинних матеріалів для плетіння');
insert into PRODUCTIONS (PROD_ID, PROD_NAME) values (25, 'Виробництво готових металевих виробів, крім машин і устатковання');
insert into PRODUCTIONS (PROD_ID, PROD_NAME) values (52, 'Складське господарство та допоміжна діяльність у сфері транспорту');
insert into PRODUCTIONS (PROD_ID, PROD_NAME) values (3530, 'Постачання пари, гарячої води та кондиційованого повітря');

-- Sixteen substances: the combustion gases of the boilers and engines (NO2 and SO2 form the
-- summation group 6204; with NO and sulphuric acid mist they are members of 6040), dusts, the
-- welding aerosol (iron oxide, manganese), the solvents of the paint shops and what the timber
-- drying kilns and the glue press give off.
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (100300123, 'диЗалізо триоксид (заліза оксид; залізо сесквіоксид) /у перерахунку на залізо/');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (143, 'Марганець та сполуки');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (400100301, 'Азоту діоксид');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (304, 'Азоту оксид');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (322, 'Сірчана кислота (за молекулою H2SO4)');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (328, 'Вуглець (пігмент чорний або вуглецевмісний аерозоль (сажа)');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (500100330, 'Сірки діоксид');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (600000337, 'Вуглецю оксид');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (616, 'Ксилоли');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (703, 'Бенз(а)пірен');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (1210, 'Бутилацетат (бутиловий ефір оцтової кислоти)');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (1325, 'Формальдегід');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (1555, 'Кислота оцтова (етанова кислота; метанкарбонова кислота)');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (2752, 'Уайт-спірит');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (2754, 'Вуглеводні граничні C12 - C19 (розчинники РПК-240, РПК-280)');
insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (2902, 'Речовини у вигляді суспендованих твердих частинок, недиференційованих за складом (різнорідні за складом тверді частинки, що містяться у викидах забруднюючих речовин і не поіменовані в цьому розділі)');

-- ---- emission sources ------------------------------------------------------------------------
-- Numbered through the whole enterprise, so that a source's number alone names it (the
-- dispersion results name contributing sources by number).

-- Site 1: the boiler house, the woodworking shop, the drying kilns, the paint shop, the yards.
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 1, 'Котельня: димова труба котлів №1, №2 (газ природний)', 0, 60, 40, null, null, null, 30, 1.2, 3.0, 3.39, 140);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 2, 'Котельня: димова труба котла №3 на деревних відходах', 0, 75, 42, null, null, null, 25, 0.8, 5.2, 2.61, 160);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 3, 'Відкритий склад деревної тріски і тирси котельні', 3, 105, 18, 20, 12, 0, 2, null, null, null, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 4, 'Деревообробний цех: аспіраційна система АС-1 (розкрій)', 0, 150, 92, null, null, null, 12, 0.5, 10.7, 2.10, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 5, 'Деревообробний цех: аспіраційна система АС-2 (шліфування)', 0, 172, 92, null, null, null, 12, 0.45, 10.1, 1.61, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 6, 'Деревообробний цех: загальнообмінна витяжна вентиляція', 1, 160, 106, 0.8, 0.6, null, 9, null, 5.0, 2.40, 22);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 7, 'Сушильна камера пиломатеріалів №1', 0, 205, 140, null, null, null, 8, 0.4, 4.8, 0.60, 55);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 8, 'Сушильна камера пиломатеріалів №2', 0, 215, 140, null, null, null, 8, 0.4, 4.8, 0.60, 55);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 9, 'Фарбувальна камера з гідрофільтром', 0, 120, 152, null, null, null, 10, 0.5, 14.3, 2.80, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 10, 'Дільниця сушіння пофарбованих виробів', 1, 132, 162, 0.5, 0.5, null, 8, null, 4.0, 1.00, 30);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 11, 'Дільниця склеювання: гарячий прес', 0, 182, 62, null, null, null, 7, 0.3, 6.4, 0.45, 35);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 12, 'Дизель-генератор резервного живлення', 0, 38, 82, null, null, null, 4, 0.1, 15.3, 0.12, 420);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 13, 'Внутрішньозаводський проїзд вантажного автотранспорту', 2, 20, -8, 100, -8, null, 2, null, null, null, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 14, 'Майданчик складування пиломатеріалів і відходів', 3, 232, 28, 24, 10, 15, 2, null, null, null, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 15, 'Резервуар дизельного палива 10 м3: дихальний клапан', 0, 30, 92, null, null, null, 3.5, 0.05, 0.5, 0.001, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 16, 'Сушильна камера №3 з топкою на дровах (стара)', 0, 225, 150, null, null, null, 10, 0.35, 5.2, 0.50, 95);

-- Site 2: the metal shop (welding, cutting, machining, heat treatment, painting) and its yards.
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 17, 'Зварювальна дільниця: місцеві відсмоктувачі постів №1-4', 0, 462, 42, null, null, null, 10, 0.4, 11.9, 1.50, 22);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 18, 'Зварювальна дільниця: загальнообмінна вентиляція', 1, 472, 56, 0.6, 0.6, null, 9, null, 5.6, 2.00, 22);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 19, 'Дільниця газового різання металу', 0, 492, 40, null, null, null, 9, 0.35, 11.4, 1.10, 25);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 20, 'Механічна дільниця: заточувальні і шліфувальні верстати', 0, 512, 72, null, null, null, 9, 0.3, 9.9, 0.70, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 21, 'Термічна піч (газ природний)', 0, 532, 30, null, null, null, 15, 0.4, 7.2, 0.90, 260);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 22, 'Дільниця фарбування металоконструкцій', 0, 548, 82, null, null, null, 10, 0.45, 13.8, 2.20, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 23, 'Відкрита стоянка автотранспорту', 3, 525, -22, 25, 15, 0, 2, null, null, null, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 24, 'Акумуляторна: заряджання батарей', 0, 500, 92, null, null, null, 6, 0.2, 8.0, 0.25, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 25, 'Котельня механічного цеху (газ природний)', 0, 442, 92, null, null, null, 8, 0.2, 4.8, 0.15, 120);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 26, 'Під''їзна дорога механічного цеху', 2, 420, -35, 500, -35, null, 2, null, null, null, 20);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 27, 'Дільниця зачищення зварних швів', 1, 482, 70, 0.4, 0.4, null, 7, null, 3.8, 0.60, 22);
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (2, 28, 'Склад металопрокату з різанням на стрічковій пилі', 3, 470, -8, 20, 8, 0, 2, null, null, null, 20);

-- ---- evolving sources ------------------------------------------------------------------------
-- LOAD is the hours of work a year; VENT_ID the ventilation system the equipment is drawn off by.
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 3530, 1, null, 1, 'Котел ДКВР-2,5-13 №1 (газ природний)', 1, 4800, 1.70, 140);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 3530, 1, null, 2, 'Котел ДКВР-2,5-13 №2 (газ природний)', 1, 4200, 1.69, 140);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 3530, 2, null, 1, 'Котел КВ-0,7 на деревних відходах (тріска, тирса)', 1, 3600, 2.55, 190);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 3530, 3, null, 1, 'Пересипання і зберігання тріски (навантажувач)', 1, 8760, null, null);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 4, 1, 1, 'Круглопильний верстат Ц-6', 2, 3900, 0.70, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 4, 1, 2, 'Фугувальний верстат СФ-6', 1, 3900, 0.65, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 4, 1, 3, 'Рейсмусовий верстат СР-6', 1, 3900, 0.75, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 5, 2, 1, 'Стрічковошліфувальний верстат ШлПС-7', 2, 3900, 1.60, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 6, 3, 1, 'Неорганізовані виділення пилу від верстатів цеху', 1, 3900, 2.40, 22);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 7, null, 1, 'Лісосушильна камера СПЛК-2 №1', 1, 6500, 0.60, 55);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 8, null, 1, 'Лісосушильна камера СПЛК-2 №2', 1, 6500, 0.60, 55);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 9, 4, 1, 'Фарбування виробів пневматичним розпиленням (емаль ПФ-115, розчинник уайт-спірит)', 1, 1900, 2.80, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 10, null, 1, 'Сушіння лакофарбових покриттів', 1, 1900, 1.00, 30);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 11, null, 1, 'Гідравлічний гарячий прес (карбамідоформальдегідний клей)', 1, 2000, 0.45, 35);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 3530, 12, null, 1, 'Дизель-генератор АД-100 (резерв)', 1, 150, 0.12, 420);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 52, 13, null, 1, 'Рух і маневрування вантажівок та навантажувачів', 1, 2500, null, null);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 52, 14, null, 1, 'Вантажно-розвантажувальні роботи з пиломатеріалами', 1, 2500, null, null);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 52, 15, null, 1, 'Резервуар РГС-10: зберігання і злив дизельного палива', 1, 8760, 0.001, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 16, null, 1, 'Лісосушильна камера з топкою на дровах і відходах', 1, 4000, 0.50, 95);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 17, 5, 1, 'Напівавтоматичне зварювання в CO2 (дріт Св-08Г2С), 4 пости', 4, 2000, 1.50, 22);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 18, 6, 1, 'Ручне дугове зварювання (електроди АНО-4)', 2, 2000, 2.00, 22);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 19, 7, 1, 'Газокисневе різання сталі (пропан)', 2, 1500, 1.10, 25);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 20, 8, 1, 'Заточувальні верстати і шліфувальна машина', 3, 1800, 0.70, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 21, null, 1, 'Камерна термічна піч з газовими пальниками', 1, 3000, 0.90, 260);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 22, 9, 1, 'Фарбування металоконструкцій (ґрунт ГФ-021, емаль ПФ-115)', 1, 1500, 2.20, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 52, 23, null, 1, 'Прогрів двигунів і маневрування автомобілів (до 12 машин)', 1, 1000, null, null);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 24, 10, 1, 'Заряджання кислотних акумуляторних батарей', 1, 1200, 0.25, 20);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 3530, 25, null, 1, 'Водогрійний газовий котел 100 кВт', 1, 4200, 0.15, 120);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 52, 26, null, 1, 'Рух вантажного автотранспорту', 1, 1500, null, null);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 27, 11, 1, 'Ручні шліфувальні машини (зачищення швів)', 3, 1500, 0.60, 22);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (2, 25, 28, null, 1, 'Різання металопрокату стрічковою пилою, вантажні роботи', 1, 1500, null, null);

-- ---- gas-cleaning units ------------------------------------------------------------------------
-- CHAIN_POS orders a chain: the gas passes the unit of position 1 first. GOU_CLASS 1 dry
-- mechanical collectors, 2 wet ones, 3 filters; GOU_CODE the kind within the class.
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (1, 2, 0, 1, 1, 'ЦН', 'Циклон ЦН-15-500', 2.55, 190, 2.58, 178);
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (1, 2, 0, 2, 1, 'БЦ', 'Батарейний циклон БЦ-2', 2.58, 178, 2.61, 160);
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (1, 4, 1, 1, 1, 'ЦН', 'Циклон УЦ-1000', 2.10, 20, 2.10, 20);
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (1, 5, 2, 1, 1, 'ЦН', 'Циклон УЦ-800', 1.60, 20, 1.60, 20);
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (1, 5, 2, 2, 3, 'ФР', 'Рукавний фільтр ФРКИ-30', 1.60, 20, 1.61, 20);
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (1, 9, 4, 1, 2, 'ГФ', 'Гідрофільтр фарбувальної камери', 2.80, 20, 2.80, 18);
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (2, 20, 8, 1, 1, 'ЦН', 'Циклон ЦН-11-300', 0.70, 20, 0.70, 20);

-- ---- emissions of the sources ------------------------------------------------------------------
-- GS the largest emission (g/s), TY the year's (t); after the cleaning units of the source.
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 400100301, 0.296, 4.61, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 304, 0.048, 0.75, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 600000337, 0.385, 6.02, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 703, 0.00000011, 0.0000017, 'Розрахунок за питомими показниками');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 400100301, 0.205, 2.12, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 304, 0.033, 0.34, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 600000337, 0.94, 9.8, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 500100330, 0.018, 0.19, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 328, 0.061, 0.63, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 2902, 0.115, 1.19, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 703, 0.00000032, 0.0000033, 'Розрахунок за питомими показниками');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 3, 2902, 0.0085, 0.21, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 4, 2902, 0.202, 1.99, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 5, 2902, 0.0051, 0.050, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 6, 2902, 0.0062, 0.061, 'Розрахунок за питомими показниками');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 7, 1555, 0.0115, 0.19, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 7, 1325, 0.0009, 0.015, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 8, 1555, 0.0115, 0.19, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 8, 1325, 0.0009, 0.015, 'Розрахунок за питомими показниками');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 9, 616, 0.072, 0.34, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 9, 2752, 0.048, 0.23, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 9, 1210, 0.016, 0.077, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 9, 2902, 0.0054, 0.026, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 10, 616, 0.031, 0.15, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 10, 2752, 0.021, 0.10, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 10, 1210, 0.007, 0.034, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 11, 1325, 0.0022, 0.011, 'Розрахунок за витратою клею');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 12, 400100301, 0.072, 0.031, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 12, 304, 0.0117, 0.005, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 12, 600000337, 0.058, 0.025, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 12, 328, 0.0042, 0.0018, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 12, 500100330, 0.0095, 0.0041, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 12, 2754, 0.021, 0.009, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 12, 1325, 0.0008, 0.0003, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 12, 703, 0.00000008, 0.000000035, 'Розрахунок за витратою палива');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 13, 400100301, 0.0045, 0.028, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 13, 304, 0.0007, 0.0046, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 13, 600000337, 0.032, 0.20, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 13, 328, 0.0006, 0.0038, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 13, 500100330, 0.0009, 0.0057, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 13, 2754, 0.0062, 0.039, 'Розрахунок за пробігом автотранспорту');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 14, 2902, 0.0064, 0.040, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 15, 2754, 0.0018, 0.0062, 'Розрахунок за питомими показниками');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 16, 400100301, 0.0085, 0.098, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 16, 304, 0.0014, 0.016, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 16, 600000337, 0.082, 0.94, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 16, 500100330, 0.0035, 0.040, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 16, 328, 0.0062, 0.071, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 16, 2902, 0.021, 0.24, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 16, 1555, 0.006, 0.069, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 16, 703, 0.00000006, 0.00000069, 'Розрахунок за витратою палива');

insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 17, 100300123, 0.0086, 0.043, 'Розрахунок за витратою зварювальних матеріалів');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 17, 143, 0.00094, 0.0047, 'Розрахунок за витратою зварювальних матеріалів');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 17, 400100301, 0.0012, 0.006, 'Розрахунок за витратою зварювальних матеріалів');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 17, 600000337, 0.0118, 0.059, 'Розрахунок за витратою зварювальних матеріалів');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 18, 100300123, 0.0013, 0.0066, 'Розрахунок за витратою зварювальних матеріалів');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 18, 143, 0.00014, 0.0007, 'Розрахунок за витратою зварювальних матеріалів');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 18, 400100301, 0.0004, 0.002, 'Розрахунок за витратою зварювальних матеріалів');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 18, 600000337, 0.0035, 0.018, 'Розрахунок за витратою зварювальних матеріалів');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 19, 100300123, 0.0105, 0.040, 'Розрахунок за довжиною різу');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 19, 143, 0.00016, 0.0006, 'Розрахунок за довжиною різу');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 19, 400100301, 0.0074, 0.028, 'Розрахунок за довжиною різу');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 19, 600000337, 0.0125, 0.047, 'Розрахунок за довжиною різу');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 20, 2902, 0.0068, 0.031, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 20, 100300123, 0.0032, 0.0145, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 21, 400100301, 0.0245, 0.21, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 21, 304, 0.004, 0.035, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 21, 600000337, 0.052, 0.45, 'Інструментальні вимірювання');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 22, 616, 0.042, 0.16, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 22, 2752, 0.031, 0.117, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 22, 2902, 0.0035, 0.013, 'Розрахунок за витратою ЛФМ');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 23, 400100301, 0.0021, 0.006, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 23, 304, 0.00034, 0.001, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 23, 600000337, 0.024, 0.069, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 23, 500100330, 0.0004, 0.0012, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 23, 328, 0.0003, 0.0009, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 23, 2754, 0.0042, 0.012, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 24, 322, 0.000028, 0.0001, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 25, 400100301, 0.0061, 0.074, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 25, 304, 0.001, 0.012, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 25, 600000337, 0.0125, 0.15, 'Розрахунок за витратою палива');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 26, 400100301, 0.0018, 0.0068, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 26, 304, 0.0003, 0.0011, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 26, 600000337, 0.0145, 0.055, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 26, 500100330, 0.0004, 0.0015, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 26, 328, 0.0002, 0.0008, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 26, 2754, 0.0028, 0.011, 'Розрахунок за пробігом автотранспорту');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 27, 2902, 0.0044, 0.0166, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 27, 100300123, 0.0021, 0.0079, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 28, 100300123, 0.0009, 0.0034, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 28, 2902, 0.0012, 0.0045, 'Розрахунок за питомими показниками');

-- ---- what the evolving sources give off ------------------------------------------------------
-- Before the cleaning units. Written out here for the sources that share them out among several
-- evolving sources or clean them; derive.sql copies the rest from the sources' emissions.

-- Source 1: the two gas boilers.
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 1, 400100301, 0.148, 2.44, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 1, 304, 0.024, 0.40, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 1, 600000337, 0.193, 3.19, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 1, 703, 0.000000055, 0.0000009, 'Розрахунок за питомими показниками');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 2, 400100301, 0.148, 2.17, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 2, 304, 0.024, 0.35, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 2, 600000337, 0.192, 2.83, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 2, 703, 0.000000055, 0.0000008, 'Розрахунок за питомими показниками');

-- Source 2: the wood-waste boiler before its two cyclones (ash and soot are caught).
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 1, 400100301, 0.205, 2.12, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 1, 304, 0.033, 0.34, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 1, 600000337, 0.94, 9.8, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 1, 500100330, 0.018, 0.19, 'Розрахунок за питомими показниками');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 1, 328, 0.09, 0.93, 'Розрахунок за питомими показниками');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 1, 2902, 2.3, 23.8, 'Інструментальні вимірювання');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 2, 1, 703, 0.00000032, 0.0000033, 'Розрахунок за питомими показниками');

-- Source 4: three woodworking machines before the cyclone.
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 4, 1, 2902, 1.10, 10.8, 'Розрахунок за питомими показниками');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 4, 2, 2902, 0.75, 7.37, 'Розрахунок за питомими показниками');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 4, 3, 2902, 0.85, 8.35, 'Розрахунок за питомими показниками');

-- Source 5: the sanders before the cyclone and the bag filter.
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 5, 1, 2902, 0.85, 8.35, 'Розрахунок за питомими показниками');

-- Source 9: the paint booth before its water curtain (only the paint mist is caught).
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 9, 1, 616, 0.072, 0.34, 'Розрахунок за витратою ЛФМ');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 9, 1, 2752, 0.048, 0.23, 'Розрахунок за витратою ЛФМ');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 9, 1, 1210, 0.016, 0.077, 'Розрахунок за витратою ЛФМ');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 9, 1, 2902, 0.036, 0.17, 'Розрахунок за витратою ЛФМ');

-- Source 20: the grinders before the cyclone.
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 20, 1, 2902, 0.052, 0.236, 'Розрахунок за питомими показниками');
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, GS, TY, METHOD) values (2, 20, 1, 100300123, 0.021, 0.095, 'Розрахунок за питомими показниками');

-- ---- cleaning efficiency ---------------------------------------------------------------------
-- Concentrations before and after each unit of a chain (mg/m3) and its efficiency (%).
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 2, 0, 1, 2902, 902, 178, 80);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 2, 0, 1, 328, 35.3, 27.9, 20);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 2, 0, 2, 2902, 178, 44.1, 75);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 2, 0, 2, 328, 27.9, 23.4, 15);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 4, 1, 1, 2902, 1286, 96.2, 92.5);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 5, 2, 1, 2902, 531, 63.4, 88);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 5, 2, 2, 2902, 63.4, 3.17, 95);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 9, 4, 1, 2902, 12.9, 1.93, 85);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (2, 20, 8, 1, 2902, 74.3, 9.71, 87);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (2, 20, 8, 1, 100300123, 30.0, 4.57, 85);
