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
    <message>
        <source>daypaper 设置</source>
        <translation>daypaper Preferences</translation>
    </message>
    <message>
        <source>由服务决定</source>
        <translation>As the service decides</translation>
    </message>
    <message>
        <source>全部保留</source>
        <translation>Keep all</translation>
    </message>
    <message>
        <source>锁屏也显示新图片</source>
        <translation>Show the new picture on the lock screen too</translation>
    </message>
    <message>
        <source>显示通知</source>
        <translation>Show notifications</translation>
    </message>
    <message>
        <source>桌面或环境的代理</source>
        <translation>The desktop's or the environment's proxy</translation>
    </message>
    <message>
        <source>不用代理</source>
        <translation>No proxy</translation>
    </message>
    <message>
        <source>这个代理</source>
        <translation>This proxy</translation>
    </message>
    <message>
        <source>每天换一张新图片</source>
        <translation>A new picture every day</translation>
    </message>
    <message>
        <source>登录时获取</source>
        <translation>Fetch at login</translation>
    </message>
    <message>
        <source>市场(&amp;M)</source>
        <translation>&amp;Market</translation>
    </message>
    <message>
        <source>图片及其说明来自哪个地区的版本。</source>
        <translation>Which region's edition the picture and its texts come from.</translation>
    </message>
    <message>
        <source>尺寸(&amp;S)</source>
        <translation>&amp;Size</translation>
    </message>
    <message>
        <source>保留天数(&amp;K)</source>
        <translation>&amp;Keep days</translation>
    </message>
    <message>
        <source>补齐天数(&amp;C)</source>
        <translation>&amp;Catch up</translation>
    </message>
    <message>
        <source>同时补上数据库缺少的前几天的图片（最多 14 天）。</source>
        <translation>Also fetch the earlier days the catalog lacks (up to 14).</translation>
    </message>
    <message>
        <source>锁屏(&amp;L)</source>
        <translation>&amp;Lock screen</translation>
    </message>
    <message>
        <source>KDE Plasma 的锁屏有自己的图片：也换成新图片。</source>
        <translation>KDE Plasma's lock screen has a picture of its own: give it the new one too.</translation>
    </message>
    <message>
        <source>通知(&amp;N)</source>
        <translation>&amp;Notifications</translation>
    </message>
    <message>
        <source>新图片和失败时在桌面上显示通知。</source>
        <translation>Tell of a new picture, and of a failure, in a desktop notification.</translation>
    </message>
    <message>
        <source>定时(&amp;T)</source>
        <translation>&amp;Timer</translation>
    </message>
    <message>
        <source>即使不打开窗口，每天（每四小时检查一次）换新图片。</source>
        <translation>Change the picture every day without opening the window (looked up every four hours).</translation>
    </message>
    <message>
        <source>登录(&amp;G)</source>
        <translation>Lo&amp;gin</translation>
    </message>
    <message>
        <source>每次登录桌面时运行 daypaper。</source>
        <translation>Run daypaper each time you log in to the desktop.</translation>
    </message>
    <message>
        <source>代理(&amp;P)</source>
        <translation>&amp;Proxy</translation>
    </message>
    <message>
        <source>先用这里的设置，然后是环境变量，然后是桌面的代理设置。</source>
        <translation>This setting first, then the environment's proxy, then the desktop's proxy settings.</translation>
    </message>
    <message>
        <source>代理地址(&amp;A)</source>
        <translation>Proxy &amp;address</translation>
    </message>
    <message>
        <source>http://、https://、socks5:// 等加主机和端口。</source>
        <translation>http://, https://, socks5:// and so on, with the host and the port.</translation>
    </message>
    <message>
        <source>代理密码(&amp;W)</source>
        <translation>Proxy pass&amp;word</translation>
    </message>
    <message>
        <source>只发给代理，从不写进日志。</source>
        <translation>Sent to the proxy only, never logged.</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>壁纸命令(&amp;O)</source>
        <translation>Wallpaper c&amp;ommand</translation>
    </message>
    <message>
        <source>设置壁纸的命令，图片路径作为最后一个参数；空：用桌面自己的工具。</source>
        <translation>A command that sets the wallpaper, with the picture's path last; empty: the desktop's own tools.</translation>
    </message>
    <message>
        <source>服务地址(&amp;V)</source>
        <translation>Ser&amp;vice address</translation>
    </message>
    <message>
        <source>图片服务的 http:// 或 https:// 地址；空：默认地址。</source>
        <translation>The image service's http:// or https:// address; empty: the built-in one.</translation>
    </message>
    <message>
        <source>问题</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>重新载入(&amp;R)</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <source>设置未保存：</source>
        <translation>The settings were not saved: </translation>
    </message>
    <message>
        <source>另一个程序在此窗口打开时修改了设置文件，此处的更改未保存。重新载入后再更改。</source>
        <translation>Another program changed the settings file while this window was open, so these changes were not saved. Reload it, then change it again.</translation>
    </message>
    <message>
        <source>服务给的尺寸</source>
        <translation>As the archive gives it</translation>
    </message>
    <message>
        <source>超高清 (UHD)</source>
        <translation>Ultra HD (UHD)</translation>
    </message>
    <message>
        <source>按屏幕大小</source>
        <translation>To fit the screen</translation>
    </message>
    <message>
        <source>服务给的尺寸、超高清、按屏幕大小，或输入如 2560x1440 的尺寸。</source>
        <translation>As the archive gives it, Ultra HD, to fit the screen, or type a size such as 2560x1440.</translation>
    </message>
    <message>
        <source>超过这么多天的图片文件会被删除；数据库条目保留。空：全部保留。</source>
        <translation>Picture files older than this many days are removed; their catalog rows stay. Empty: keep every picture.</translation>
    </message>
    <message>
        <source>代理要求登录时的用户名。</source>
        <translation>The user name, when the proxy asks for one.</translation>
    </message>
    <message>
        <source>找不到程序 %1</source>
        <translation>no program %1 is installed</translation>
    </message>
    <message>
        <source>天</source>
        <translation>days</translation>
    </message>
    <message>
        <source>显示密码(&amp;H)</source>
        <translation>S&amp;how password</translation>
    </message>
    <message>
        <source>代理用户(&amp;U)</source>
        <translation>Proxy &amp;user</translation>
    </message>
    <message>
        <source>选择(&amp;B)…</source>
        <translation>&amp;Browse…</translation>
    </message>
    <message>
        <source>选择壁纸命令</source>
        <translation>Choose the wallpaper command</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>无法打开帮助：请在终端运行 man daypaper。</source>
        <translation>Help could not be opened: run man daypaper in a terminal.</translation>
    </message>
    <message>
        <source>每日定时器未安装：从源码安装时运行 cmake --install build/release --prefix ~/.local --component timer，或安装 daypaper 软件包。</source>
        <translation>The daily timer is not installed: from the sources, run cmake --install build/release --prefix ~/.local --component timer, or install the daypaper package.</translation>
    </message>
    <message>
        <source>用户名和密码放在它们自己的栏里</source>
        <translation>the user name and the password go in their own fields</translation>
    </message>
    <message>
        <source>有密码就要有用户名</source>
        <translation>a password needs a user name</translation>
    </message>
    <message>
        <source>现在生效：%1</source>
        <translation>In effect now: %1</translation>
    </message>
    <message>
        <source>直接连接</source>
        <translation>a direct connection</translation>
    </message>
    <message>
        <source>这个代理 %1</source>
        <translation>this proxy, %1</translation>
    </message>
    <message>
        <source>环境变量 %1 的代理 %2</source>
        <translation>the environment's %1, %2</translation>
    </message>
    <message>
        <source>正在查找桌面的代理…</source>
        <translation>looking up the desktop's proxy…</translation>
    </message>
    <message>
        <source>桌面的代理 %1</source>
        <translation>the desktop's proxy, %1</translation>
    </message>
    <message>
        <source>直接连接（桌面没有设置代理）</source>
        <translation>a direct connection (the desktop names no proxy)</translation>
    </message>
    <message>
        <source>什么都没有改变。</source>
        <translation>Nothing was changed.</translation>
    </message>
    <message>
        <source>每日定时器未改变：%1</source>
        <translation>The daily timer was not changed: %1</translation>
    </message>
    <message>
        <source>登录时启动未改变：%1</source>
        <translation>Start at login was not changed: %1</translation>
    </message>
    <message>
        <source>不是不带用户、路径和结尾“/”的 http:// 或 https:// 地址</source>
        <translation>not an http:// or https:// address without a user, a path or a final &quot;/&quot;</translation>
    </message>
    <message>
        <source>不是语言和地区，如 en-US</source>
        <translation>not a language and region such as en-US</translation>
    </message>
    <message>
        <source>不是 archive、UHD、screen 或如 2560x1440 的尺寸</source>
        <translation>not archive, UHD, screen or a size such as 2560x1440</translation>
    </message>
    <message>
        <source>不是从 1 起的天数</source>
        <translation>not a number of days from 1 on</translation>
    </message>
    <message>
        <source>不是 0 到 %1 的天数</source>
        <translation>not a number of days from 0 to %1</translation>
    </message>
    <message>
        <source>不是代理地址（http://、https://、socks4://、socks4a://、socks5:// 或 socks5h:// 加主机）</source>
        <translation>not a proxy's address (http://, https://, socks4://, socks4a://, socks5:// or socks5h:// and a host)</translation>
    </message>
    <message>
        <source>无法拆分成单词：%1</source>
        <translation>cannot be split into words: %1</translation>
    </message>
    <message>
        <source>每日定时器未能恢复：%1</source>
        <translation>The daily timer could not be put back: %1</translation>
    </message>
    <message>
        <source>登录时启动未能恢复：%1</source>
        <translation>Start at login could not be put back: %1</translation>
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
    <message>
        <source>设置…</source>
        <translation>Preferences…</translation>
    </message>
    <message>
        <source>设置 (Ctrl+,)</source>
        <translation>Preferences (Ctrl+,)</translation>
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
