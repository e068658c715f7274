<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>daypaper</name>
    <message>
        <source>图片下载失败</source>
        <translation>Could not download the picture</translation>
    </message>
    <message>
        <source>桌面壁纸未更新</source>
        <translation>The desktop wallpaper was not changed</translation>
    </message>
    <message numerus="yes">
        <source>已添加 %n 张较早的图片</source>
        <translation>
            <numerusform>%n earlier picture added</numerusform>
            <numerusform>%n earlier pictures added</numerusform>
        </translation>
    </message>
    <message>
        <source>图片目录正被另一个 daypaper 使用</source>
        <translation>The catalog is in use by another daypaper</translation>
    </message>
    <message>
        <source>下载出错1 文件名：</source>
        <translation>Download error 1, file name: </translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>下载成功</source>
        <translation>Download succeeded</translation>
    </message>
    <message>
        <source>无法查找今日图片</source>
        <translation>Could not look up today&apos;s picture</translation>
    </message>
    <message>
        <source>今天：</source>
        <translation>Today: </translation>
    </message>
    <message>
        <source>已存在</source>
        <translation>Already catalogued: </translation>
    </message>
    <message>
        <source>停止下载</source>
        <translation>Download stopped</translation>
    </message>
</context>
<context>
    <name>daypaper::ui::CatalogGrid</name>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>相关</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>daypaper::ui::MainWindow</name>
    <message>
        <source>ID</source>
        <translation>&amp;ID</translation>
    </message>
    <message>
        <source>图片目录</source>
        <translation>Catalog</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>&amp;Title</translation>
    </message>
    <message>
        <source>相关</source>
        <translation>I&amp;nfo</translation>
    </message>
    <message>
        <source>图像</source>
        <translation>&amp;URL</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>&amp;Date</translation>
    </message>
    <message>
        <source>保存到数据库</source>
        <translation>Save to catalog</translation>
    </message>
    <message>
        <source>重新下载</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>显示全部</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>重新打开图片</source>
        <translation>Open picture address</translation>
    </message>
    <message>
        <source>此文件夹中没有数据库 image.db：%1
安装时会在 %2 放一个数据库：请从菜单启动 daypaper，或在存放 image.db 的文件夹中启动它。</source>
        <translation>There is no catalog (image.db) in this folder: %1
The install keeps one in %2: start daypaper from its menu entry, or in the folder that holds image.db.</translation>
    </message>
</context>
<context>
    <name>daypaper::ui::PictureWindow</name>
    <message>
        <source>图片显示窗口</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>此图片已不再保存：%1</source>
        <translation>This picture is no longer stored: %1</translation>
    </message>
</context>
</TS>
